/*
 * Builds the two kinds of results lines, whose form readResultLines depends on to tell them apart
 * again.
 */
#include "result_lines.h"

#include "platform/gbk.h"

namespace core {

std::string winnerLine(std::string_view winner, std::string_view levelName) {
    std::string line;
    // The 12 covers the separator's ten bytes and CR LF.
    line.reserve(winner.size() + levelName.size() + 12);
    line.append(winner).append(kWinnerSeparator).append(levelName).append("\r\n");
    return line;
}

std::string forfeitLine(std::string_view typed) {
    static const std::string open = platform::gbk("（");
    static const std::string close = platform::gbk("---放弃领奖）");
    return open + std::string(typed) + close + "\r\n";
}

} // namespace core
