/*
 * Checks that the platform's millisecond counter runs on CLOCK_MONOTONIC, cut to 32 bits, by
 * taking its value between two readings of that clock made here.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <time.h>

namespace {

std::uint32_t monotonicMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Multiplies in 64 bits and cuts only the sum, so the result wraps at 4294967296 ms: a reading
    // of 4294967290 followed 10 ms later gives 4.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

TEST(MillisecondCounter, LiesBetweenTwoReadingsOfTheMonotonicClock) {
    const std::uint32_t before = monotonicMilliseconds();
    const std::uint32_t value = platform::millisecondCounter();
    const std::uint32_t after = monotonicMilliseconds();
    // Unsigned differences stay right across the 32-bit wrap.
    EXPECT_LE(static_cast<std::uint32_t>(value - before),
              static_cast<std::uint32_t>(after - before));
}

} // namespace
