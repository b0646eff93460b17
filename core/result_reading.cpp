#include "result_reading.h"

#include "platform/gbk.h"

#include <algorithm>

namespace core {
namespace {

constexpr std::string_view kWinnerSeparator = "  ------  ";

ResultLine readLine(std::string_view line) {
    static const std::string forfeitHead = platform::gbk("（");
    static const std::string forfeitTail = platform::gbk("---放弃领奖）");
    // The forfeit's parts and the separator are ASCII bytes below any GBK trail byte, or whole
    // characters, so they are never found inside a character.
    if (line.size() >= forfeitHead.size() + forfeitTail.size() && line.starts_with(forfeitHead) &&
        line.ends_with(forfeitTail)) {
        return {ResultLine::Kind::Forfeit,
                std::string(line.substr(forfeitHead.size(),
                                        line.size() - forfeitHead.size() - forfeitTail.size())),
                {},
                false};
    }
    // The level is the operator's own short name; the entry may be any text, so the last
    // separator is the one the draw wrote.
    const std::size_t separator = line.rfind(kWinnerSeparator);
    if (separator == std::string_view::npos) {
        return {ResultLine::Kind::Other, std::string(line), {}, false};
    }
    return {ResultLine::Kind::Winner, std::string(line.substr(0, separator)),
            std::string(line.substr(separator + kWinnerSeparator.size())), false};
}

} // namespace

std::vector<ResultLine> readResultLines(std::string_view resultsText) {
    std::vector<ResultLine> lines;
    std::size_t pos = 0;
    while (pos < resultsText.size()) {
        std::size_t end = resultsText.find("\r\n", pos);
        if (end == std::string_view::npos) {
            end = resultsText.size();
        }
        ResultLine line = readLine(resultsText.substr(pos, end - pos));
        pos = end + 2;
        if (line.kind == ResultLine::Kind::Forfeit) {
            const auto winner =
                std::find_if(lines.rbegin(), lines.rend(), [&line](const ResultLine& earlier) {
                    return earlier.kind == ResultLine::Kind::Winner && !earlier.forfeitMatched &&
                           earlier.entry == line.entry;
                });
            if (winner != lines.rend()) {
                winner->forfeitMatched = true;
                line.forfeitMatched = true;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> currentWinners(std::string_view resultsText, std::string_view levelName) {
    std::vector<std::string> winners;
    for (ResultLine& line : readResultLines(resultsText)) {
        if (line.kind == ResultLine::Kind::Winner && !line.forfeitMatched &&
            line.level == levelName &&
            std::find(winners.begin(), winners.end(), line.entry) == winners.end()) {
            winners.push_back(std::move(line.entry));
        }
    }
    return winners;
}

} // namespace core
