/*
 * Makes two texts for display from the stored results, both by way of readResultLines.
 * maskedResults rebuilds the lines in their order, while resultsByLevel first fixes the order of
 * the levels and then gathers each level's winners under a heading. Entries pass through
 * shownEntry only as they are written out, so forfeits are matched to winners by their real text.
 */
#include "results_display.h"

#include "batch_layout.h"
#include "result_lines.h"
#include "result_reading.h"

#include "platform/gbk.h"

#include <algorithm>

namespace core {
namespace {

std::string shownEntry(const std::string& entry, const DrawOptions& options) {
    return options.maskEnabled ? maskForDisplay(entry, options) : entry;
}

} // namespace

std::string maskedResults(std::string_view resultsText, const DrawOptions& options) {
    if (!options.maskEnabled) {
        return std::string(resultsText);
    }
    std::string shown;
    shown.reserve(resultsText.size());
    for (const ResultLine& line : readResultLines(resultsText)) {
        switch (line.kind) {
        case ResultLine::Kind::Winner:
            shown += winnerLine(shownEntry(line.entry, options), line.level);
            break;
        case ResultLine::Kind::Forfeit:
            shown += forfeitLine(shownEntry(line.entry, options));
            break;
        case ResultLine::Kind::Other:
            // Each line is ended anew, so a last line without CR LF gains one when masking is on.
            shown += line.entry + "\r\n";
            break;
        }
    }
    return shown;
}

std::string resultsByLevel(std::string_view resultsText, const std::vector<std::string>& levelOrder,
                           const DrawOptions& options) {
    const std::vector<ResultLine> lines = readResultLines(resultsText);
    std::vector<std::string> levels;
    for (const std::string& level : levelOrder) {
        // A name listed twice would print its winners twice, so the first one counts.
        if (!level.empty() && std::find(levels.begin(), levels.end(), level) == levels.end()) {
            levels.push_back(level);
        }
    }
    // Levels found only in the results, such as one renamed since its draw, still get a group, so
    // no winner is dropped.
    for (const ResultLine& line : lines) {
        if (line.kind == ResultLine::Kind::Winner &&
            std::find(levels.begin(), levels.end(), line.level) == levels.end()) {
            levels.push_back(line.level);
        }
    }
    static const std::string forfeited = platform::gbk("（放弃领奖）");
    std::string text;
    for (const std::string& level : levels) {
        int holding = 0;
        int given = 0;
        std::string winners;
        for (const ResultLine& line : lines) {
            if (line.kind != ResultLine::Kind::Winner || line.level != level) {
                continue;
            }
            (line.forfeitMatched ? given : holding) += 1;
            winners += shownEntry(line.entry, options);
            winners += line.forfeitMatched ? forfeited + "\r\n" : std::string("\r\n");
        }
        // A level nobody has won gets no heading; one whose winners all gave up still does, with a
        // count of 0.
        if (holding + given == 0) {
            continue;
        }
        // Two winners holding and one given up read 一等奖（2 名，另有 1 名放弃领奖）; the closing bracket is
        // added last, as the middle part is optional.
        std::string heading = level + platform::gbk("（" + std::to_string(holding) + " 名");
        if (given > 0) {
            heading += platform::gbk("，另有 " + std::to_string(given) + " 名放弃领奖");
        }
        text += heading + platform::gbk("）") + "\r\n" + winners + "\r\n";
    }
    // A forfeit that named no winner, and any line of another kind, as they stand.
    for (const ResultLine& line : lines) {
        // Matched forfeits are left out because the mark beside their winner already shows them.
        // Blank lines are dropped too, unlike in maskedResults.
        if (line.kind == ResultLine::Kind::Forfeit && !line.forfeitMatched) {
            text += forfeitLine(shownEntry(line.entry, options));
        } else if (line.kind == ResultLine::Kind::Other && !line.entry.empty()) {
            text += line.entry + "\r\n";
        }
    }
    return text;
}

} // namespace core
