#pragma once
// The texts handed to the operator outside the program: 抽奖结果.txt exported, the stale
// 未中奖名单.txt removed, the non-winner list saved where the operator chose.
#include <string>
#include <string_view>

namespace event {

// Replaces 抽奖结果.txt in the run directory with the results text (GBK, written unchanged);
// the old file is removed first, so a failed write leaves none. Returns its path.
std::string exportResultsText(const std::string& runDirectory, std::string_view resultsText);

// Removes 未中奖名单.txt from the run directory.
void removeNonWinnerList(const std::string& runDirectory);

// Writes a text the operator saves (UTF-8 path) whole, replacing the file; false when it
// cannot be written.
bool saveText(const std::string& path, std::string_view bytes);

} // namespace event
