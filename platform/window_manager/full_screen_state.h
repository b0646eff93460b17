#pragma once
// The window manager's full-screen state of a window, asked for on the toolkit's own X
// connection.
class QWindow;

namespace platform {

// Asks the window manager to give `window` its full-screen state (`fullScreen`) or to take it
// away. The request follows every request the toolkit has already made for the window, its map
// included, so the manager handles it after it has taken the window on; a window already in the
// asked state stays as it is. Off X11 (a Wayland session) nothing is sent.
void askForFullScreenState(const QWindow& window, bool fullScreen);

} // namespace platform
