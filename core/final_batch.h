#pragma once
// The winners of one cycle, drawn once the cycle has been stopped.
#include "draw_random.h"
#include "draw_session.h"
#include "drawn_batch.h"
#include "prompt.h"
#include "stage.h"

namespace core {

// Draws up to session.perDrawNow winners of the level named by the level box text, laid out
// in `columns` columns: pick, mask for display, remove from the pool unless repeats are
// allowed, winner line and progress entry, counters and progress label. Stops early at the
// quota, or with a message when the pool runs empty. Returns what was drawn.
DrawnBatch finalBatch(DrawSession& session, int columns, Stage& stage, Prompt& prompt,
                      const MillisecondClock& clock);

} // namespace core
