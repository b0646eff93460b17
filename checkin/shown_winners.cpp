#include "shown_winners.h"

#include "core/batch_layout.h"
#include "core/result_reading.h"
#include "platform/gbk.h"

#include <algorithm>

namespace checkin {
namespace {

// The results hold GBK, as the stage masks it: half a character is never cut.
std::string shownGbk(const std::string& entry, const core::DrawOptions& options) {
    return platform::utf8(options.maskEnabled ? core::maskForDisplay(entry, options) : entry);
}

} // namespace

std::string entryAsShown(std::string_view entry, const core::DrawOptions& options) {
    return options.maskEnabled ? shownGbk(platform::gbk(entry), options) : std::string(entry);
}

std::string maskingOf(const core::DrawOptions& options) {
    return options.maskEnabled ? options.maskFrom + '\0' + options.maskTo + '\0' + options.maskText
                               : std::string();
}

std::vector<LevelWinners> shownWinners(std::string_view resultsText,
                                       const core::DrawOptions& options) {
    std::vector<LevelWinners> levels;
    for (const core::ResultLine& line : core::readResultLines(resultsText)) {
        if (line.kind != core::ResultLine::Kind::Winner) {
            continue;
        }
        const std::string level = platform::utf8(line.level);
        auto it = std::find_if(levels.begin(), levels.end(),
                               [&level](const LevelWinners& l) { return l.level == level; });
        if (it == levels.end()) {
            it = levels.insert(levels.end(), {level, {}});
        }
        if (!line.forfeitMatched) {
            it->shown.push_back(shownGbk(line.entry, options));
        }
    }
    // A level keeps its place from its first draw, even when that winner gave it up.
    std::erase_if(levels, [](const LevelWinners& level) { return level.shown.empty(); });
    return levels;
}

} // namespace checkin
