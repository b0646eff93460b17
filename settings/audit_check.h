#pragma once
// The check of a run directory's audit log, for anyone who doubts a draw: the log is replayed
// from the candidate list with the program's own rules. The chain of hashes must hold, each
// list record must name today's list, each resume must take out what the saved progress
// takes out, each batch drawn again from its seed must give the same winners at the same
// pool positions, and 抽奖结果.txt and 进度.a must say what the log says.
#include <string>
#include <vector>

namespace settings {

struct AuditCheck {
    std::vector<std::string> lines; // UTF-8: one per batch, then the finding
    bool passed = false;
};

AuditCheck checkAuditLog(const std::string& runDirectory);

} // namespace settings
