#pragma once
// The results text read back: who won which level, and which of them gave the place up. A
// forfeit line names no level, so it is taken as the latest earlier winner line with the same
// entry that has not been given up already (the winner the operator chose from the level's
// list, unless the same entry won again since).
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct ResultLine {
    enum class Kind { Winner, Forfeit, Other };
    Kind kind = Kind::Other;
    std::string entry; // GBK: the winner, the forfeit's typed text, or the whole line (Other)
    std::string level; // Winner only
    // Winner: a later forfeit gave this place up. Forfeit: it names an earlier winner.
    bool forfeitMatched = false;
};

std::vector<ResultLine> readResultLines(std::string_view resultsText);

// The entries that hold a place of the level now, in the order drawn, each once.
std::vector<std::string> currentWinners(std::string_view resultsText, std::string_view levelName);

} // namespace core
