#pragma once
// A drawn winner gives up the place: a forfeit line, and the level steps back one ordinal.
#include "draw_session.h"
#include "prompt.h"
#include "stage.h"

namespace core {

void forfeit(DrawSession& session, Stage& stage, Prompt& prompt, DrawRecords& records);

} // namespace core
