#pragma once
// The winners of one cycle, drawn once the cycle has been stopped. Drawing changes only the
// session; the stage shows the batch once its records are saved, so that nothing the audience
// sees can be lost.
#include "draw_session.h"
#include "drawn_batch.h"
#include "prompt.h"
#include "seed_supply.h"
#include "stage.h"

#include <optional>
#include <string>
#include <vector>

namespace core {

// A batch drawn and not yet shown, with what the session looked like before it, so that a
// batch whose records could not be saved is taken back whole.
struct DrawnPress {
    DrawnBatch batch;
    std::string winnersText;                 // the winners label's text (masked when set)
    std::optional<std::string> progressText; // the progress label after the batch
    bool poolEmptied = false;

    // The session before the batch.
    std::array<PrizeLevel, kLevelCount> levelsBefore;
    int nextOrdinalBefore = 0;
    std::size_t progressNewSize = 0;
    std::size_t resultsSize = 0;
    std::vector<std::size_t> removedPlaces; // list places taken out of the pool, in order
};

// Draws up to session.perDrawNow winners of the level named by the level box text with the
// generator seeded from `seed`, laid out in `columns` columns: pick, remove from the pool unless
// repeats are allowed, winner line and progress entry, counters. Stops early at the quota or
// when the pool runs empty.
DrawnPress drawFinalBatch(DrawSession& session, int columns, const FinalSeed& seed);

// The session as it was before the press.
void takeBack(DrawSession& session, const DrawnPress& press);

// The saved batch on stage: the winners, the progress label, and the message when the batch
// emptied the pool.
void showFinalBatch(const DrawnPress& press, Stage& stage, Prompt& prompt);

} // namespace core
