#pragma once
// Large buffers backed by huge pages where the kernel offers them.
#include <cstddef>

namespace platform {

// Asks the kernel to back a large buffer that is about to be filled with huge pages. Filling
// tens of megabytes page by page costs most of a list's load on a virtual machine, where every
// page fault is dear; with 2 MiB pages it costs a fraction. Call it after reserving and before
// the first write. Harmless where the kernel says no, and for small buffers it does nothing.
void preferHugePages(const void* data, std::size_t size);

} // namespace platform
