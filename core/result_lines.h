#pragma once
// The two kinds of lines of the results text (GBK, each ending with CR LF).
#include <string>
#include <string_view>

namespace core {

// Between a winner and the level in a winner line; no GBK character holds these bytes.
inline constexpr std::string_view kWinnerSeparator = "  ------  ";

// winner, kWinnerSeparator, level name, CR LF
std::string winnerLine(std::string_view winner, std::string_view levelName);
// "（", typed text, "---放弃领奖）", CR LF
std::string forfeitLine(std::string_view typed);

} // namespace core
