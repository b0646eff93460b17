#include "core/number_text.h"

#include "fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using coretest::G;

struct NumberCase {
    const char* utf8;
    double number;
    std::int32_t integer;
};

constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
constexpr auto kMin = std::numeric_limits<std::int32_t>::min();

const NumberCase kNumberCases[] = {
    {"", 0, 0},
    {"12", 12, 12},
    {"１２", 12, 12}, // full-width digits
    {"12个", 12, 12}, // digits followed by a unit word
    {"１２个", 12, 12},
    {"abc", 0, 0},
    {" -3.7", -3.7, -3}, // truncated toward zero
    {"-2.9", -2.9, -2},
    {"2.9", 2.9, 2},
    {"1e2", 100, 100},
    {"１ｅ２", 100, 100}, // full-width exponent
    {"\t+.5x", 0.5, 0},
    {"　5", 5, 5}, // full-width space is a blank
    {"＋４．５", 4.5, 4},
    {"－７", -7, -7},
    {"1e", 1, 1}, // an exponent without digits is not part of the number
    {"1e+", 1, 1},
    {"3.", 3, 3},
    {"-", 0, 0},
    {".", 0, 0},
    {"+.e1", 0, 0},
    {"0x1A", 0, 0}, // no hexadecimal
    {"inf", 0, 0},  // no infinity or NaN words
    {"nan", 0, 0},
    {"1,5", 1, 1}, // the decimal point is always '.'
    {"99999999999", 99999999999.0, kMax},
    {"-99999999999", -99999999999.0, kMin},
    {"1e-400", 0, 0},
    {"0.000000000000000000001e-400", 0, 0},
};

TEST(ReadNumber, ReadsTheLeadingDecimalNumber) {
    for (const NumberCase& c : kNumberCases) {
        const std::string gbk = G(c.utf8);
        EXPECT_DOUBLE_EQ(core::readNumber(gbk), c.number) << c.utf8;
        EXPECT_EQ(core::readInteger(gbk), c.integer) << c.utf8;
    }
}

TEST(ReadNumber, OutOfRangeGivesInfinityAndClampedIntegers) {
    EXPECT_EQ(core::readNumber("1e400"), HUGE_VAL);
    EXPECT_EQ(core::readNumber("-1e99999999999999999999"), -HUGE_VAL);
    EXPECT_EQ(core::readNumber(std::string(400, '9')), HUGE_VAL);
    EXPECT_EQ(core::readInteger("1e400"), kMax);
    EXPECT_EQ(core::readInteger("-1e400"), kMin);
}

TEST(ReadNumber, StopsAtATruncatedDoubleByteCharacter) {
    // A lone lead byte at the end is not a character to fold.
    EXPECT_EQ(core::readNumber("7\xA3"), 7);
    EXPECT_EQ(core::readNumber("\xA3"), 0);
}

} // namespace
