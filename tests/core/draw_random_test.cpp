/*
 * Pins core::randomBetween to known results, bounds and state changes, and checks how
 * seedFromClock turns the clock's counter into a state. The state variable is carried from call to
 * call, so the worked values hold only in this order.
 */
#include "core/draw_random.h"

#include "fakes.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomBetween, FollowsTheWorkedValues) {
    std::int32_t state = 0;
    EXPECT_EQ(core::randomBetween(state, 1, 10), 9);
    EXPECT_EQ(state, 2531011);
    // v = 505918005 and 755629753: seen through a range wider than any v.
    EXPECT_EQ(core::randomBetween(state, 0, 2147483646), 505918005);
    EXPECT_EQ(state, 505908858);
    EXPECT_EQ(core::randomBetween(state, 0, 2147483646), 755629753);
    EXPECT_EQ(state, -755606699);
}

TEST(RandomBetween, StaysWithinTheRangeAcrossTheSignWrap) {
    std::int32_t state = -1;
    for (int i = 0; i < 10000; ++i) {
        const int r = core::randomBetween(state, 1, 7);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 7);
    }
    EXPECT_EQ(core::randomBetween(state, 5, 5), 5);
}

TEST(SeedFromClock, TakesTheCounterAsASignedValue) {
    coretest::FakeClock clock;
    std::int32_t state = 7;
    // The largest counter, 4294967295, has all 32 bits set and becomes -1 in the signed state.
    clock.ms = 0xFFFFFFFFu;
    core::seedFromClock(state, clock);
    EXPECT_EQ(state, -1);
    clock.ms = 1234;
    core::seedFromClock(state, clock);
    EXPECT_EQ(state, 1234);
}

} // namespace
