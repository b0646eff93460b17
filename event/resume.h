#pragma once
// Going on with a draw that was interrupted: the saved results and progress taken back, the
// entries already drawn taken out of the pool, and the resume recorded in the audit log.
#include "core/draw_session.h"
#include "event/record_files.h"

namespace event {

// Call after the list is loaded, and only when records.progressExists().
void resumeSavedDraw(core::DrawSession& session, event::RecordFiles& records);

} // namespace event
