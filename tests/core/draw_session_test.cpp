/*
 * Checks the bookkeeping of a draw session on the DrawSession struct alone, with no screen or
 * files. Choosing a level turns its drawn count into the next ordinal and its quota into a limit
 * one past the last place; recording a winner then writes the ordinal back as the level's count
 * and moves on by one. Marking a level finished stores the number drawn, and a level whose mark
 * equals its quota is refused. Resuming fills the counts and the earlier log before a level is
 * chosen.
 */
#include "core/draw_session.h"

#include "core/number_text.h"
#include "fakes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using coretest::G;
using coretest::U;

class SelectLevelTest : public ::testing::Test {
  protected:
    SelectLevelTest() {
        // Levels 1..3 in use with quotas 1, 3 and 10; the rest keep their names, no quota.
        s.levels[0].quota = "1";
        s.levels[1].quota = "3";
        s.levels[2].quota = "10";
    }
    core::DrawSession s;
};

TEST(PrizeTable, StartsWithTheControlsInitialValues) {
    core::DrawSession s;
    EXPECT_EQ(U(s.levels[0].name), "特等奖");
    EXPECT_EQ(U(s.levels[7].name), "七等奖");
    EXPECT_EQ(s.levels[3].perDraw, "1");
    EXPECT_EQ(s.levels[3].columns, "1");
    EXPECT_EQ(s.levels[3].quota, "");
    EXPECT_EQ(U(s.options.winnerPrefix), "恭喜：");
    EXPECT_EQ(U(s.options.levelPrompt), "选择奖项等级：");
    EXPECT_EQ(U(s.options.drawnWord), "已抽取");
    EXPECT_EQ(U(s.options.countWord), "名");
    EXPECT_EQ(s.options.maskText, "****");
}

// An empty, zero or non-numeric quota reads as 0, which equals the untouched finished mark of 0,
// so the level counts as finished. A refusal must leave both ordinals as they were, here 4 and 9.
TEST_F(SelectLevelTest, ALevelWithAnEmptyOrZeroQuotaIsRefused) {
    s.nextOrdinal = 4;
    s.limitOrdinal = 9;
    EXPECT_TRUE(core::selectLevel(s, G("三等奖")).refused); // quota empty
    s.levels[3].quota = "0";
    EXPECT_TRUE(core::selectLevel(s, G("三等奖")).refused);
    s.levels[3].quota = "abc";
    EXPECT_TRUE(core::selectLevel(s, G("三等奖")).refused);
    EXPECT_EQ(s.nextOrdinal, 4);
    EXPECT_EQ(s.limitOrdinal, 9);
}

TEST_F(SelectLevelTest, AResumedLevelContinuesAfterItsWinners) {
    // The counts are in level order from 0, so the 5 belongs to level 2. With quota 10 the next
    // ordinal is 5 + 1 = 6 and the limit is 10 + 1 = 11.
    core::loadResume(s, {0, 0, 5, 0, 0, 0, 0, 0}, "a\r\n");
    const core::LevelChoice choice = core::selectLevel(s, G("二等奖"));
    EXPECT_FALSE(choice.refused);
    EXPECT_EQ(s.nextOrdinal, 6);
    EXPECT_EQ(s.limitOrdinal, 11);
    ASSERT_TRUE(choice.progressText);
    EXPECT_EQ(U(*choice.progressText), "二等奖 已抽取5名");
    EXPECT_EQ(choice.pictureLevel, 2);
    EXPECT_EQ(s.progressAtStart, "a\r\n");
}

TEST_F(SelectLevelTest, ALevelWithoutWinnersLeavesTheProgressLabel) {
    const core::LevelChoice choice = core::selectLevel(s, G("一等奖"));
    EXPECT_EQ(s.nextOrdinal, 1);
    EXPECT_EQ(s.limitOrdinal, 4);
    EXPECT_FALSE(choice.progressText);
    EXPECT_EQ(choice.pictureLevel, 1);
}

TEST_F(SelectLevelTest, ATextThatNamesNoLevelKeepsTheLimit) {
    core::selectLevel(s, G("一等奖"));
    s.nextOrdinal = 3;
    const core::LevelChoice choice = core::selectLevel(s, G("一等"));
    // An unknown name is not refused: the ordinal restarts at 1 while the limit 4 from the earlier
    // choice, quota 3 plus one, stays in force.
    EXPECT_FALSE(choice.refused);
    EXPECT_EQ(s.nextOrdinal, 1);
    EXPECT_EQ(s.limitOrdinal, 4);
    EXPECT_FALSE(choice.pictureLevel);
}

TEST_F(SelectLevelTest, AnEmptyTextMatchesAnUnusedLevelInTheFinishedCheck) {
    s.levels[4].name.clear(); // unused, empty quota: finished from the start
    EXPECT_TRUE(core::selectLevel(s, "").refused);
}

TEST_F(SelectLevelTest, AnEmptyTextWithoutUnusedLevelsSetsOnlyTheOrdinal) {
    s.limitOrdinal = 7;
    s.nextOrdinal = 5;
    const core::LevelChoice choice = core::selectLevel(s, "");
    EXPECT_FALSE(choice.refused);
    EXPECT_EQ(s.nextOrdinal, 1);
    EXPECT_EQ(s.limitOrdinal, 7);
    EXPECT_FALSE(choice.pictureLevel);
}

// An unused level that still has a quota and winners: the empty text picks up its count, but
// never its limit or picture.
TEST_F(SelectLevelTest, AnEmptyTextTakesTheCountOfAnUnusedLevelButNotItsLimit) {
    // Level 5 is not finished, since its mark 0 differs from quota 9, so the empty text gets past
    // the check. Its count of 2 gives ordinal 3, but levelByName finds nothing for an empty name.
    s.levels[5].name.clear();
    s.levels[5].quota = "9";
    s.levels[5].drawnCount = 2;
    s.limitOrdinal = 7;
    const core::LevelChoice choice = core::selectLevel(s, "");
    EXPECT_EQ(s.nextOrdinal, 3);
    EXPECT_EQ(s.limitOrdinal, 7);
    ASSERT_TRUE(choice.progressText);
    EXPECT_EQ(U(*choice.progressText), " 已抽取2名");
    EXPECT_FALSE(choice.pictureLevel);
    EXPECT_FALSE(core::levelByName(s, ""));
}

TEST_F(SelectLevelTest, TheLowerNumberedOfTwoEqualNamesWins) {
    s.levels[4].name = G("一等奖");
    s.levels[4].quota = "7";
    s.levels[4].drawnCount = 6;
    EXPECT_EQ(core::levelByName(s, G("一等奖")), 1);
    const core::LevelChoice choice = core::selectLevel(s, G("一等奖"));
    EXPECT_EQ(s.limitOrdinal, 4);
    EXPECT_EQ(s.nextOrdinal, 1);
    EXPECT_EQ(choice.pictureLevel, 1);
    // A finished duplicate refuses the name, whichever level it is.
    s.levels[4].finishedMark = 7;
    EXPECT_TRUE(core::selectLevel(s, G("一等奖")).refused);
}

TEST_F(SelectLevelTest, QuotasAreReadAsNumbers) {
    // Full-width digits count as digits, trailing text is dropped and a fraction is cut off, so
    // these quotas read as 10, 5 and 2 and the limits are 11, 6 and 3.
    s.levels[1].quota = G("１０");
    core::selectLevel(s, G("一等奖"));
    EXPECT_EQ(s.limitOrdinal, 11);
    s.levels[1].quota = G("5人");
    core::selectLevel(s, G("一等奖"));
    EXPECT_EQ(s.limitOrdinal, 6);
    s.levels[1].quota = "2.9";
    core::selectLevel(s, G("一等奖"));
    EXPECT_EQ(s.limitOrdinal, 3);
}

TEST(IsFinished, ComparesTheMarkWithTheQuotaAsNumbers) {
    core::PrizeLevel level;
    // The comparison allows a tiny difference: 3.00000001 still equals 3, while 3.1 does not.
    level.quota = "3.00000001";
    level.finishedMark = 3;
    EXPECT_TRUE(core::isFinished(level));
    level.quota = "3.1";
    EXPECT_FALSE(core::isFinished(level));
    level.quota = G("３");
    EXPECT_TRUE(core::isFinished(level));
    level.quota = "";
    level.finishedMark = 0;
    EXPECT_TRUE(core::isFinished(level));
}

TEST(RecordWinner, AdvancesTheLevelNamedByTheLevelBox) {
    core::DrawSession s;
    s.levelBoxText = G("一等奖");
    s.nextOrdinal = 3;
    core::recordWinner(s, G("张三"));
    EXPECT_EQ(s.progressNew, G("张三\r\n"));
    EXPECT_EQ(s.levels[1].drawnCount, 3);
    EXPECT_EQ(s.nextOrdinal, 4);

    s.levelBoxText = G("不存在");
    // A level box that names no level still logs the winner and advances the ordinal; only the
    // per-level count has nowhere to go.
    core::recordWinner(s, "x");
    EXPECT_EQ(s.progressNew, G("张三\r\nx\r\n"));
    EXPECT_EQ(s.nextOrdinal, 5);
    for (const core::PrizeLevel& level : s.levels) {
        EXPECT_EQ(level.drawnCount, &level == &s.levels[1] ? 3 : 0);
    }
}

TEST(MarkFinished, SetsTheMarkToTheWinnersDrawn) {
    core::DrawSession s;
    // The ordinal belongs to the next winner, so 4 means that 3 have been drawn.
    s.nextOrdinal = 4;
    core::markFinished(s, 2);
    EXPECT_EQ(s.levels[2].finishedMark, 3);
}

// Counters come from the settings file: whatever it holds, the next ordinal stays an int.
TEST_F(SelectLevelTest, ResumedCountsBeyondTheIntRangeAreBounded) {
    s.levels[1].quota = "99999999999";
    s.levels[2].quota = "5";
    core::loadResume(
        s, {0, core::readInteger("99999999999"), core::readInteger("-99999999999"), 0, 0, 0, 0, 0},
        {});
    EXPECT_EQ(s.levels[1].drawnCount, core::kLargestDrawnCount);
    EXPECT_EQ(s.levels[2].drawnCount, 0);

    // The count is capped so that adding one for the next ordinal cannot overflow, and the limit
    // of the oversized quota is capped at the same largest int.
    core::selectLevel(s, G("一等奖"));
    EXPECT_EQ(s.nextOrdinal, std::numeric_limits<int>::max());
    EXPECT_EQ(s.limitOrdinal, std::numeric_limits<int>::max());
    EXPECT_GE(s.nextOrdinal, s.limitOrdinal); // the level is full: Start refuses it

    core::selectLevel(s, G("二等奖"));
    EXPECT_EQ(s.nextOrdinal, 1);
    EXPECT_EQ(s.limitOrdinal, 6);
}

TEST(ProgressLog, IsTheResumedTextThenThisRunsEntries) {
    core::DrawSession s;
    // Count i goes to level i, so the eighth value lands in level 7.
    core::loadResume(s, {1, 2, 3, 4, 5, 6, 7, 8}, "a\r\n");
    s.progressNew = "b\r\n";
    EXPECT_EQ(core::progressLog(s), "a\r\nb\r\n");
    EXPECT_EQ(s.levels[7].drawnCount, 8);
}

} // namespace
