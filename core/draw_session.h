#pragma once
// The process-wide draw state and the shared ways in which the program changes it.
#include "candidate_pool.h"
#include "prize_table.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace core {

struct DrawSession {
    std::array<PrizeLevel, kLevelCount> levels = defaultLevels();
    DrawOptions options = defaultDrawOptions();
    std::string levelBoxText; // the text of the level box, GBK
    int nextOrdinal = 1;
    int limitOrdinal = 0;
    bool rolling = false;
    int perDrawNow = 0;
    int scrollPeriodMs = 30;
    std::string progressAtStart;
    std::string progressNew;
    bool resultsShown = false;
    std::int32_t rngState = 0;
    CandidatePool pool;
    std::string results; // the ResultsLog text
};

// Index 0..7 of the first level whose non-empty name equals `text`; nothing for an empty text.
std::optional<int> levelByName(const DrawSession& session, std::string_view text);

bool isFinished(const PrizeLevel& level);

// What the screen shows after a level choice.
struct LevelChoice {
    bool refused = false;                    // a matching level is finished: nothing changed
    std::optional<std::string> progressText; // set when the level already has winners
    std::optional<int> pictureLevel;         // index of the level whose picture to show
};

// The level box's text changed: sets nextOrdinal and limitOrdinal by the level rules.
LevelChoice selectLevel(DrawSession& session, std::string_view text);

// A winner of the selected level (the level named by the level box text).
void recordWinner(DrawSession& session, std::string_view entry);

void markFinished(DrawSession& session, int levelIndex);

// The largest drawn count a level takes from the records: the ordinal of its next winner
// must still be an int. A count below 0 is taken as no winners.
constexpr int kLargestDrawnCount = std::numeric_limits<int>::max() - 1;

void loadResume(DrawSession& session, const std::array<int, kLevelCount>& drawnCounts,
                std::string progressText);

// The ProgressLog text that is saved: progressAtStart followed by progressNew.
std::string progressLog(const DrawSession& session);

// The drawnCount of every level, as the records keep them.
std::array<int, kLevelCount> drawnCounts(const DrawSession& session);

} // namespace core
