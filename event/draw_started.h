#pragma once
// Whether an event has drawn: the one answer that every front end gives before it replaces the
// candidate list or turns on notary mode, read from the run directory's records.
#include <string>

namespace event {

// True once the run directory holds winners that a new list would lose: 进度.a with at least
// one entry, 抽奖结果.txt with a winner line, or a batch record in the audit log (a batch that
// a fresh start set aside counts too: its winners were seen). An empty 进度.a, as an exit before
// the first draw leaves it, is no draw. A record that exists but cannot be read counts as drawn.
bool drawStarted(const std::string& runDirectory);

} // namespace event
