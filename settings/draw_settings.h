#pragma once
// The prize table and draw options as peizhi.a stores them.
#include "core/draw_session.h"
#include "settings_file.h"

namespace settings {

// Fills the levels, the options and scrollPeriodMs with every default and every "read only
// when X is non-empty" rule of the settings file.
void loadDrawSettings(const SettingsFile& file, core::DrawSession& session);

// The values of a boolean key: exactly "真" is true.
bool readFlag(const SettingsFile& file, std::string_view key);

} // namespace settings
