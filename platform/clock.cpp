/*
 * Reads two clocks: a monotonic one for measuring intervals, and the wall clock for timestamps.
 */
#include "clock.h"

#include <time.h>

namespace platform {

std::uint32_t millisecondCounter() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    // Wraps after about 49.7 days; unsigned subtraction of two readings still gives the right
    // interval across one wrap.
    return static_cast<std::uint32_t>(ms);
}

std::string localTimestamp() {
    const time_t now = ::time(nullptr);
    tm local{};
    ::localtime_r(&now, &local);
    char text[40];
    const std::size_t length = ::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
    std::string stamp(text, length);
    // strftime returns 0 when it fails, and the subtraction would then underflow.
    if (stamp.size() > 2) {
        stamp.insert(stamp.size() - 2, ":"); // +0800 → +08:00
    }
    return stamp;
}

} // namespace platform
