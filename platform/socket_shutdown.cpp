/*
 * Ends a connection's traffic both ways while its descriptor stays open.
 */
#include "socket_shutdown.h"

#include <sys/socket.h>

namespace platform {

void shutDownSocket(int socket) {
    ::shutdown(socket, SHUT_RDWR);
}

} // namespace platform
