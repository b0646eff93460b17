/*
 * Tracks how far each level has been drawn as a range of ordinals: the next winner's ordinal
 * counts up from 1, and the level is full once it reaches the limit, which is the quota plus one.
 * Choosing a level sets both ends, and recording a winner moves the count on. Saved counts must be
 * loaded before a level is chosen, or the level would start again at 1.
 */
#include "draw_session.h"

#include "number_text.h"
#include "platform/gbk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace core {
namespace {

// The first level whose name equals the text, an empty text matching an unused level.
std::optional<int> firstWithName(const DrawSession& session, std::string_view text) {
    for (int i = 0; i < kLevelCount; ++i) {
        if (session.levels[i].name == text) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<int> levelByName(const DrawSession& session, std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    for (int i = 0; i < kLevelCount; ++i) {
        if (session.levels[i].name == text) {
            return i;
        }
    }
    return std::nullopt;
}

bool isFinished(const PrizeLevel& level) {
    // The mark decides, not the drawn count: a level with quota 3 and three winners is finished
    // only once markFinished has stored 3.
    return std::fabs(readNumber(level.quota) - level.finishedMark) <= 0.0000001;
}

LevelChoice selectLevel(DrawSession& session, std::string_view text) {
    LevelChoice choice;
    // Every level is checked before anything is written, so one finished level refuses the text
    // even if another of the same name is still open.
    for (const PrizeLevel& level : session.levels) {
        if (level.name == text && isFinished(level)) {
            choice.refused = true;
            return choice;
        }
    }
    session.nextOrdinal = 1;
    if (const auto match = firstWithName(session, text)) {
        const int drawn = session.levels[*match].drawnCount;
        if (drawn > 0) {
            session.nextOrdinal = drawn + 1;
            static const std::string drawnWord = platform::gbk(" 已抽取");
            static const std::string countWord = platform::gbk("名");
            choice.progressText = std::string(text) + drawnWord + std::to_string(drawn) + countWord;
        }
    }
    if (const auto match = levelByName(session, text)) {
        // Widened before adding one, since a quota at the int maximum would overflow. Quota 5
        // gives limit 6, so ordinals 1 to 5 can be drawn.
        const std::int64_t limit =
            static_cast<std::int64_t>(readInteger(session.levels[*match].quota)) + 1;
        session.limitOrdinal =
            static_cast<int>(std::min<std::int64_t>(limit, std::numeric_limits<int>::max()));
        choice.pictureLevel = *match;
    }
    return choice;
}

void recordWinner(DrawSession& session, std::string_view entry) {
    session.progressNew.append(entry);
    session.progressNew.append("\r\n");
    if (const auto level = levelByName(session, session.levelBoxText)) {
        // Must come before the increment: the third winner has ordinal 3, which is also the new
        // count.
        session.levels[*level].drawnCount = session.nextOrdinal;
    }
    ++session.nextOrdinal;
}

void markFinished(DrawSession& session, int levelIndex) {
    if (levelIndex >= 0 && levelIndex < kLevelCount) {
        // The next ordinal is one ahead of the winners drawn: 4 after three winners gives the mark
        // 3.
        session.levels[levelIndex].finishedMark = session.nextOrdinal - 1;
    }
}

void loadResume(DrawSession& session, const std::array<int, kLevelCount>& drawnCounts,
                std::string progressText) {
    for (int i = 0; i < kLevelCount; ++i) {
        session.levels[i].drawnCount = std::clamp(drawnCounts[i], 0, kLargestDrawnCount);
    }
    session.progressAtStart = std::move(progressText);
}

std::string progressLog(const DrawSession& session) {
    return session.progressAtStart + session.progressNew;
}

std::array<int, kLevelCount> drawnCounts(const DrawSession& session) {
    std::array<int, kLevelCount> counts{};
    for (int i = 0; i < kLevelCount; ++i) {
        counts[i] = session.levels[i].drawnCount;
    }
    return counts;
}

} // namespace core
