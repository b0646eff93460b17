#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Milliseconds since the system started, wrapping at 32 bits (CLOCK_MONOTONIC).
std::uint32_t millisecondCounter();

// The local date and time with its offset from UTC, e.g. "2026-12-15T19:05:07+08:00".
std::string localTimestamp();

} // namespace platform
