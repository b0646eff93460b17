/*
 * Asks the window manager to add or remove a window's full-screen state by sending a client
 * message to the root window. The root and the two atoms are fetched from the X server on each
 * call, each with a wait for the reply, and the message is sent only when all three are known.
 */
#include "full_screen_state.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace platform {

namespace {

// The 0 lets the server create a missing atom, so XCB_ATOM_NONE means here that the request
// failed. The caller of xcb owns the reply and must release it with free.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window) {
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    return reply ? reply->root : xcb_window_t{XCB_WINDOW_NONE};
}

} // namespace

void askForFullScreenState(const QWindow& window, bool fullScreen) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    // winId creates the native window if it does not exist yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = rootOf(connection, id);
    const xcb_atom_t state = atomNamed(connection, "_NET_WM_STATE");
    const xcb_atom_t fullScreenAtom = atomNamed(connection, "_NET_WM_STATE_FULLSCREEN");
    if (root == XCB_WINDOW_NONE || state == XCB_ATOM_NONE || fullScreenAtom == XCB_ATOM_NONE) {
        return;
    }
    // The state change message of the desktop's window-manager conventions: remove (0) or add
    // (1) the full-screen state, asked by an ordinary application (source 1).
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the server treat the data as 32-bit values, matching data32.
    message.format = 32;
    message.window = id;
    message.type = state;
    message.data.data32[0] = fullScreen ? 1 : 0;
    message.data.data32[1] = fullScreenAtom;
    message.data.data32[2] = 0;
    message.data.data32[3] = 1;
    // This mask delivers the event to the clients that selected these events on the root, which is
    // how a window manager listens.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace platform
