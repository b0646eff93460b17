#pragma once
// 公证模式…: the notary's commitment entered before the first draw.
#include "event/event_folder.h"
#include "toolkit/qt_prompt.h"

namespace operator_ui {

// Asks for the SHA-256 of the notary's sheet of codes and keeps it (peizhi.a and the audit log,
// in one commit); refused once the event has drawn.
void enterNotaryCommitment(toolkit::QtPrompt& prompt, event::EventFolder& folder);

} // namespace operator_ui
