#pragma once
// Going on with a draw that was interrupted: the operator's choice at start-up, the saved
// results and progress taken back, the entries already drawn taken out of the pool, and the
// resume recorded in the audit log.
#include "core/draw_session.h"
#include "core/prompt.h"
#include "event/record_files.h"

#include <string>

namespace event {

// The question at start-up when records.progressExists(): true to go on with the saved draw.
// `note` (GBK) ends the question. Starting afresh over winners already drawn is confirmed
// once more, default Cancel, and their records are first copied into 历史抽奖记录/ under
// `datedResultsName` and its progress name. Whatever keeps the records (Cancel, a copy that
// cannot be written, said in a message) goes on with the saved draw.
bool chooseResume(core::Prompt& prompt, const RecordFiles& records, const std::string& note,
                  const std::string& datedResultsName);

// Call after the list is loaded, and only when records.progressExists().
void resumeSavedDraw(core::DrawSession& session, event::RecordFiles& records);

} // namespace event
