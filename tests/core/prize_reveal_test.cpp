#include "core/prize_reveal.h"

#include "fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using coretest::G;

struct PartsCase {
    const char* entry;
    const char* name;
    const char* rest;
};

TEST(RevealParts, NameOnTopRestBelow) {
    const PartsCase cases[] = {
        {"市场营销部 吴晨 000033", "吴晨", "市场营销部 000033"},
        {"吴晨 000033", "吴晨", "000033"},
        // A department of four characters is passed over for the name.
        {"研发中心 张建国 000040", "张建国", "研发中心 000040"},
        {"人事部 王婷 00815", "王婷", "人事部 00815"},
        {"人事部 00815", "人事部", "00815"},
        {"000033 欧阳娜娜", "欧阳娜娜", "000033"},
        // Five characters are no name: the first part is.
        {"市场营销部 000033", "市场营销部", "000033"},
        // A single character is no name either.
        {"A 王 13800000001", "A", "王 13800000001"},
        // Full-width signs are not Chinese characters.
        {"０１ 13800000001", "０１", "13800000001"},
        {"张三", "张三", ""},
        {"13800000001", "13800000001", ""},
        {"  张三  ", "  张三  ", ""},
        {"", "", ""},
    };
    for (const PartsCase& c : cases) {
        const core::RevealParts parts = core::revealParts(G(c.entry));
        EXPECT_EQ(parts.name, G(c.name)) << c.entry;
        EXPECT_EQ(parts.rest, G(c.rest)) << c.entry;
    }
}

TEST(RevealLines, EachWinnerOnItsOwnLines) {
    const std::string a = G("市场营销部 吴晨 000033");
    const std::string b = G("张三");
    const std::vector<std::string> lines = core::revealLines({a, b});
    EXPECT_EQ(lines, (std::vector<std::string>{G("吴晨"), G("市场营销部 000033"), G("张三")}));
}

TEST(RevealBatch, OneToThreeWinners) {
    EXPECT_FALSE(core::isRevealBatch(0));
    EXPECT_TRUE(core::isRevealBatch(1));
    EXPECT_TRUE(core::isRevealBatch(3));
    EXPECT_FALSE(core::isRevealBatch(4));
}

} // namespace
