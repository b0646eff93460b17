/*
 * Probes a display by making a real connection and closing it at once: through xcb, whose setup
 * handshake covers authorization, or by a bare connect to the Wayland socket, with nothing sent.
 */
#include "displays.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform {

bool xDisplayReachable(const std::string& display) {
    // xcb would take an empty name as a request to use DISPLAY from the environment.
    if (display.empty()) {
        return false;
    }
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

bool waylandDisplayReachable(const std::string& display, const std::string& runtimeDirectory) {
    const std::string name = display.empty() ? std::string("wayland-0") : display;
    std::string path;
    if (name.front() == '/') {
        path = name;
    } else if (!runtimeDirectory.empty()) {
        path = runtimeDirectory + "/" + name;
    } else {
        return false;
    }
    sockaddr_un address{};
    // The terminating null must fit too: with a 108-byte sun_path, 107 characters is the longest
    // path.
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    const bool reached =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return reached;
}

} // namespace platform
