#pragma once
// Whether a desktop answers, asked before the windowing toolkit starts: the toolkit aborts the
// program when it cannot reach the display it was told to use.
#include <string>

namespace platform {

// An X server accepts a connection at `display` (as DISPLAY names it, e.g. ":0"), its
// authorization included. An empty name is no display.
bool xDisplayReachable(const std::string& display);

// A Wayland compositor listens at `display` (as WAYLAND_DISPLAY names it): a socket path when
// absolute, otherwise a name in `runtimeDirectory` (XDG_RUNTIME_DIR); "wayland-0" when empty,
// as Wayland clients look for it.
bool waylandDisplayReachable(const std::string& display, const std::string& runtimeDirectory);

} // namespace platform
