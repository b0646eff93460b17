#pragma once
#include <cstdint>

namespace platform {

// Milliseconds since the system started, wrapping at 32 bits (CLOCK_MONOTONIC).
std::uint32_t millisecondCounter();

} // namespace platform
