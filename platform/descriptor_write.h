#pragma once
// Writing to an open descriptor, for the platform's own file code.
#include <string_view>

namespace platform {

// Writes all the bytes, going on after interrupted and partial writes; false (errno set) on the
// first failure.
bool writeAll(int fd, std::string_view bytes);

} // namespace platform
