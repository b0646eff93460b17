#pragma once
// Who gives up a place: the forfeit's input box offers the selected level's current winners,
// and a text that is none of them is confirmed before anything changes.
#include "draw_session.h"
#include "prompt.h"

#include <optional>
#include <string>

namespace core {

// The text to record as given up (GBK), or nothing when the operator cancels either box.
std::optional<std::string> askWhoForfeits(const DrawSession& session, Prompt& prompt);

} // namespace core
