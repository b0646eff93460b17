/*
 * Checks two views of the results text: maskedResults keeps the lines and their order and hides
 * parts of the names, while resultsByLevel regroups the winners under level headings. Both take
 * the masking options, built here by masking().
 */
#include "core/results_display.h"

#include "fakes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using coretest::G;

// Three levels drawn out of the table's order, a forfeit, a forfeit naming nobody.
const char* const kResults = "王五  ------  一等奖\r\n"
                             "13812345678  ------  特等奖\r\n"
                             "张三丰  ------  一等奖\r\n"
                             "（王五---放弃领奖）\r\n"
                             "李四  ------  临时奖\r\n"
                             "（无名---放弃领奖）\r\n";

// The range is given as text and counts bytes of the GBK name from 1, both ends included.
core::DrawOptions masking(bool on) {
    core::DrawOptions options;
    options.maskEnabled = on;
    options.maskFrom = "2";
    options.maskTo = "3";
    options.maskText = "*";
    return options;
}

// Bytes 2 and 3 touch both characters of a two-character name: both are masked.
TEST(ResultsDisplay, MasksWinnersAndForfeitsOnlyWhenMaskingIsOn) {
    EXPECT_EQ(core::maskedResults(G(kResults), masking(false)), G(kResults));
    // One mask text replaces the whole range: 13812345678 loses bytes 2 and 3, "38", and becomes
    // 1*12345678.
    EXPECT_EQ(core::maskedResults(G(kResults), masking(true)), G("*  ------  一等奖\r\n"
                                                                 "1*12345678  ------  特等奖\r\n"
                                                                 "*丰  ------  一等奖\r\n"
                                                                 "（*---放弃领奖）\r\n"
                                                                 "*  ------  临时奖\r\n"
                                                                 "（*---放弃领奖）\r\n"));
}

TEST(ResultsDisplay, GroupsByTheTablesLevelsWithCountsAndForfeitsMarked) {
    // 二等奖 has no winners and gets no heading, nor does the empty name; 临时奖 is not in the table and
    // follows its levels.
    const std::vector<std::string> table = {G("特等奖"), G("一等奖"), G("二等奖"), ""};
    // 一等奖 has two winner lines and one forfeit, so it counts 1. 无名 won nothing, so that forfeit
    // stays a plain line at the end.
    EXPECT_EQ(core::resultsByLevel(G(kResults), table, masking(false)),
              G("特等奖（1 名）\r\n13812345678\r\n\r\n"
                "一等奖（1 名，另有 1 名放弃领奖）\r\n王五（放弃领奖）\r\n张三丰\r\n\r\n"
                "临时奖（1 名）\r\n李四\r\n\r\n"
                "（无名---放弃领奖）\r\n"));
    EXPECT_EQ(core::resultsByLevel(G("13812345678  ------  特等奖\r\n"), table, masking(true)),
              G("特等奖（1 名）\r\n1*12345678\r\n\r\n"));
    EXPECT_EQ(core::resultsByLevel("", table, masking(false)), "");
}

} // namespace
