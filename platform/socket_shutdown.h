#pragma once
// Ending a connection from outside the thread that serves it.

namespace platform {

// Shuts both directions of the socket down: the serving thread's wait on it ends at once and
// that thread closes the connection itself (closing the descriptor here could hand its number
// to another connection while the thread still uses it).
void shutDownSocket(int socket);

} // namespace platform
