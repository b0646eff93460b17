#pragma once
// Reading through a descriptor, shared by the file operations of this folder.
#include "platform/huge_pages.h"

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// pread, again after an interruption by a signal.
ssize_t readAt(int fd, char* into, std::size_t size, std::size_t offset);

// The whole content from the start, read straight into a string of the file's size (growing
// it piece by piece would copy a list of tens of megabytes several times and hold two copies
// at once); a file that grows meanwhile is read to its new end.
std::optional<std::string> readWholeFile(int fd);

// The same, into memory aligned and advised for huge pages and never zero-filled first: for
// files of tens of megabytes read once at start-up.
std::optional<HugePageBuffer> readWholeFileInHugePages(int fd);

} // namespace platform
