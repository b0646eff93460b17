#pragma once
// The check of a run directory's audit log, for anyone who doubts a draw: the log is replayed
// from the candidate list with the program's own rules. The chain of hashes must hold, each
// list record must name today's list, each resume must take out what the saved progress
// takes out, each batch drawn again from its seed must give the same winners at the same
// pool positions, and 抽奖结果.txt and 进度.a must say what the log says.
//
// The verdict, for an operator or a notary to act on: 通过 (everything holds), 不通过 (the
// records and the log disagree, or a seed was given by hand, or a notary's code does not hold)
// or 无法核对 (winners from before the log, or no log at all). While passing it still names
// what a reader must see: batches set aside by a fresh start, and forfeits of someone who was
// not a winner of that level. Files are read as the next start would find them, a pending
// commit note applied.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace event {

enum class Verdict { Passed, Failed, Unverifiable };

struct AuditCheck {
    Verdict verdict = Verdict::Unverifiable;
    std::string reason;             // UTF-8, one sentence; empty when passed
    std::vector<std::string> lines; // UTF-8: the verdict first, then batches, lists and notes
    bool passed = false;
};

// A 校验码 as the audience saw it (a photo of the stage): press N showed this code.
struct SeenCode {
    std::uint64_t press = 0;
    std::string code; // XXXX-XXXX-XXXX-XXXX, or XXXX-XXXX for a batch of an earlier version
};

// "N=XXXX-XXXX-XXXX-XXXX" as typed (hexadecimal digits in either case); nothing otherwise.
std::optional<SeenCode> parseSeenCode(std::string_view text);

// `notarySheet`: the notary's sheet of codes, to check each notarised press against. `seen`:
// codes photographed on stage, each of which its press must show.
AuditCheck checkAuditLog(const std::string& runDirectory,
                         const std::optional<std::string>& notarySheet = std::nullopt,
                         const std::vector<SeenCode>& seen = {});

} // namespace event
