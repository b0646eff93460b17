#include "core/batch_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Five entries 100 wide and lines 20 apart at size 10, with gaps of 10.
core::BatchMeasures fiveEntries() {
    return {10, {100, 100, 100, 100, 100}, 10, 20};
}

struct FitCase {
    const char* what;
    core::BatchRoom room;
    int levelColumns;
    int largest;
    core::BatchFit expected;
};

TEST(FitBatch, LargestSizeTriesFewerColumnsBeforeShrinking) {
    const FitCase cases[] = {
        // 540 × 20 at size 10 in five columns: the room holds it at the largest size.
        {"level's columns fit", {540, 20}, 5, 10, {5, 10}},
        {"capped at the largest size", {5400, 200}, 5, 10, {5, 10}},
        // Five columns need 540 across; three lines of two need 210 × 60, one column 100 × 100.
        {"fewer columns, full size", {300, 100}, 5, 10, {2, 10}},
        {"one column, full size", {100, 120}, 5, 10, {1, 10}},
        // A tall narrow room: one column is the largest, at half size.
        {"one column, shrunk", {50, 1000}, 5, 10, {1, 5}},
        // A wide low room: five columns at half size beat every other count.
        {"level's columns, shrunk", {270, 10}, 5, 10, {5, 5}},
        // Equal sizes keep the count nearer the level's: 3 and 4 columns both give 6.
        {"tie keeps more columns", {260, 24}, 4, 20, {4, 6}},
        {"columns beyond the batch", {540, 20}, 9, 10, {5, 10}},
        {"no columns counts as one", {100, 100}, 0, 10, {1, 10}},
        {"nothing fits", {0, 0}, 3, 10, {3, 1}},
    };
    for (const FitCase& c : cases) {
        const core::BatchFit fit = core::fitBatch(fiveEntries(), c.room, c.levelColumns, c.largest);
        EXPECT_EQ(fit.columns, c.expected.columns) << c.what;
        EXPECT_EQ(fit.pixelSize, c.expected.pixelSize) << c.what;
    }
}

TEST(FitBatch, ExtentFollowsTheLongestLine) {
    const core::BatchMeasures m{10, {50, 200, 30, 40, 60}, 10, 20};
    EXPECT_DOUBLE_EQ(core::batchWidth(m, 5), 50 + 200 + 30 + 40 + 60 + 4 * 10);
    EXPECT_DOUBLE_EQ(core::batchWidth(m, 2), 50 + 10 + 200);
    EXPECT_DOUBLE_EQ(core::batchWidth(m, 1), 200);
    EXPECT_DOUBLE_EQ(core::batchHeight(m, 5, false), 20);
    EXPECT_DOUBLE_EQ(core::batchHeight(m, 2, false), 60);
    EXPECT_DOUBLE_EQ(core::batchHeight(m, 1, false), 100);
    EXPECT_DOUBLE_EQ(core::batchHeight(m, 1, true), 120);
}

// The department-prefixed entries of an HR list at 1024 × 768: five columns are far too wide
// for the room, and a size shrunk for them would be about 9 pixels; in one column they stand
// at the operator's size, above the readable floor of 768 ÷ 24.
TEST(FitBatch, DepartmentEntriesStayReadable) {
    const core::BatchMeasures m{37, {370, 370, 370, 370, 370}, 37, 54};
    const core::BatchRoom room{992, 372};
    const int floor = core::pixelSizeForLine(m, 768.0 / 24);
    const core::BatchFit fit = core::fitBatch(m, room, 5, std::max(37, floor));
    EXPECT_GE(fit.pixelSize * m.lineHeight / m.pixelSize, 768.0 / 24);
    EXPECT_EQ(fit.pixelSize, 37);
    EXPECT_EQ(fit.columns, 2);
}

// A final line break is one more line: in the level's columns as the text says, in fewer when
// the last line is full.
TEST(FitBatch, CountsTheLineAfterAFinalBreak) {
    core::BatchMeasures m = fiveEntries();
    m.endsWithBreak = true;
    // Five columns and the empty line: 40 high, half size in a room 20 high.
    EXPECT_EQ(core::fitBatch(m, {540, 20}, 5, 10).pixelSize, 5);
    // In one column five lines and the empty one: 120 high.
    const core::BatchFit one = core::fitBatch(m, {100, 60}, 1, 10);
    EXPECT_EQ(one.pixelSize, 5);
    m.endsWithBreak = false;
    EXPECT_EQ(core::fitBatch(m, {100, 60}, 1, 10).pixelSize, 6);
    // Two columns leave the last line half full: no empty line after it (three lines, 60).
    EXPECT_EQ(core::fitBatch(m, {210, 60}, 5, 10).columns, 2);
    EXPECT_EQ(core::fitBatch(m, {210, 60}, 5, 10).pixelSize, 10);
}

TEST(PixelSizeForLine, SmallestSizeWithThatLineHeight) {
    const core::BatchMeasures m{20, {}, 0, 30};
    EXPECT_EQ(core::pixelSizeForLine(m, 30), 20);
    EXPECT_EQ(core::pixelSizeForLine(m, 31), 21);
    EXPECT_EQ(core::pixelSizeForLine(m, 90), 60);
    EXPECT_EQ(core::pixelSizeForLine(m, 0), 1);
    const core::BatchMeasures unmeasured{20, {}, 0, 0};
    EXPECT_EQ(core::pixelSizeForLine(unmeasured, 90), 20);
}

} // namespace
