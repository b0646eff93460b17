/*
 * Runs a final batch on a real session with a fake stage and prompt: drawFinalBatch picks and
 * records the winners, then showFinalBatch puts the result on the stage and opens any message. The
 * fixture chooses a level before drawing, because the limit and the next ordinal come from that
 * choice. The seed is the fake clock's value, so the test that expects a certain winner out of ten
 * sets it first, and the others check what holds for any seed.
 */
#include "core/final_batch.h"

#include "fakes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using coretest::G;
using coretest::U;

class FinalBatchTest : public ::testing::Test {
  protected:
    // Level 一等奖 with the given quota and batch size, chosen in the level box.
    void setUp(const char* quota, int batch, std::string_view list) {
        // The quota goes in first: selectLevel refuses an empty one and computes the limit from
        // it. Google Test does not call this lower-case setUp by itself.
        s.levels[1].quota = quota;
        s.levelBoxText = G("一等奖");
        core::selectLevel(s, s.levelBoxText);
        s.perDrawNow = batch;
        s.pool.loadPool(list);
    }
    void draw(int columns = 1) {
        const core::DrawnPress press = core::drawFinalBatch(
            s, columns, {static_cast<std::int32_t>(clock.ms), core::SeedSource::Random, {}});
        core::showFinalBatch(press, stage, prompt);
    }

    core::DrawSession s;
    coretest::Journal journal;
    coretest::FakeClock clock;
    coretest::FakeStage stage{journal, clock};
    coretest::FakePrompt prompt{journal};
};

TEST_F(FinalBatchTest, PicksByTheGeneratorSeededFromTheClock) {
    setUp("10", 1, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    clock.ms = 0; // first pick: randomBetween(1, 10) = 9, index 8
    draw();
    EXPECT_EQ(stage.winnersText, "9\r\n");
    EXPECT_TRUE(stage.winnersVisible);
    EXPECT_EQ(s.rngState, 2531011);
    EXPECT_EQ(s.results, G("9  ------  一等奖\r\n"));
    EXPECT_EQ(s.progressNew, "9\r\n");
    EXPECT_EQ(s.pool.count(), 9u);
    EXPECT_EQ(s.levels[1].drawnCount, 1);
    EXPECT_EQ(s.nextOrdinal, 2);
    EXPECT_EQ(U(stage.progress), "一等奖已抽取1名");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(FinalBatchTest, RemovesWinnersSoNoEntryWinsTwice) {
    setUp("10", 5, "a\nb\nc\nd\ne\n");
    clock.ms = 777;
    draw(5);
    EXPECT_EQ(s.pool.count(), 0u);
    std::vector<std::string> lines;
    // Each entry in the log ends in CR LF, so find() succeeds every time round and the last step
    // lands exactly on the end.
    for (std::size_t pos = 0; pos < s.progressNew.size();) {
        const std::size_t end = s.progressNew.find("\r\n", pos);
        lines.push_back(s.progressNew.substr(pos, end - pos));
        pos = end + 2;
    }
    // The order depends on the seed; sorted, five different names show that no entry was picked
    // twice.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // The fifth winner empties the pool.
    EXPECT_EQ(prompt.messages, (std::vector<std::string>{"参与抽奖名单已经抽取完毕！"}));
    EXPECT_EQ(prompt.titles, (std::vector<std::string>{""}));
}

TEST_F(FinalBatchTest, WithRepeatsTheSameEntryCanWinTwiceAndStays) {
    s.options.allowRepeats = true;
    setUp("10", 3, "only\n");
    draw(3);
    EXPECT_EQ(stage.winnersText, "only    only    only\r\n");
    EXPECT_EQ(s.pool.count(), 1u);
    EXPECT_EQ(s.nextOrdinal, 4);
}

TEST_F(FinalBatchTest, APoolOfOneEndsTheBatchWithAMessage) {
    setUp("10", 3, "only\n");
    draw();
    EXPECT_EQ(stage.winnersText, "only\r\n");
    EXPECT_EQ(s.nextOrdinal, 2);
    EXPECT_EQ(prompt.messages, (std::vector<std::string>{"参与抽奖名单已经抽取完毕！"}));
}

TEST_F(FinalBatchTest, StopsQuietlyAtTheQuota) {
    setUp("5", 3, "a\nb\nc\nd\ne\nf\ng\n");
    // The limit is 5 + 1 = 6, so ordinals 4 and 5 are drawn and the batch ends one short of its
    // three, leaving 7 - 2 = 5 entries.
    s.nextOrdinal = 4; // three drawn before
    draw(3);
    EXPECT_EQ(s.nextOrdinal, 6);
    EXPECT_EQ(s.levels[1].drawnCount, 5);
    EXPECT_EQ(s.pool.count(), 5u);
    EXPECT_TRUE(prompt.messages.empty());
    // Two of three: the second entry closes neither a line nor the batch.
    EXPECT_EQ(stage.winnersText.find("\r\n"), std::string::npos);
    EXPECT_NE(stage.winnersText.find("    "), std::string::npos);
}

TEST_F(FinalBatchTest, LaysOutSevenWinnersInThreeColumns) {
    setUp("20", 7, "a\nb\nc\nd\ne\nf\ng\nh\ni\n");
    draw(3);
    const std::string& text = stage.winnersText;
    // Lines of 3, 3 and 1 entries; no line end after the last.
    ASSERT_EQ(text.size(), 7u + 4 * 4 + 2 * 2);
    // An entry and its gap take 5 characters. Gaps start at 1 and 6, the line end sits at 11 and
    // 12, and the second line starts at 13, which gives gaps at 14 and 19 and the line end at 24.
    for (std::size_t at : {1u, 6u, 14u, 19u}) {
        EXPECT_EQ(text.substr(at, 4), "    ") << at;
    }
    EXPECT_EQ(text.substr(11, 2), "\r\n");
    EXPECT_EQ(text.substr(24, 2), "\r\n");
}

TEST_F(FinalBatchTest, MasksTheStageButNotTheRecords) {
    s.options.maskEnabled = true;
    setUp("3", 1, "13812345678\n");
    draw();
    EXPECT_EQ(stage.winnersText, "138****5678\r\n");
    EXPECT_EQ(s.results, G("13812345678  ------  一等奖\r\n"));
    EXPECT_EQ(s.progressNew, "13812345678\r\n");
}

TEST_F(FinalBatchTest, UsesTheConfiguredProgressWords) {
    s.options.drawnWord = G("已经抽取 ");
    s.options.countWord = G(" 人");
    setUp("3", 1, "a\n");
    draw();
    EXPECT_EQ(U(stage.progress), "一等奖已经抽取 1 人");
}

TEST_F(FinalBatchTest, ABatchOfNothingClearsTheLabelAndDrawsNobody) {
    setUp("3", 0, "a\n");
    // A leftover text shows that the label is overwritten even when nobody is drawn.
    stage.winnersText = "old";
    draw();
    EXPECT_EQ(stage.winnersText, "");
    EXPECT_EQ(s.results, "");
    EXPECT_EQ(s.nextOrdinal, 1);
}

TEST_F(FinalBatchTest, AnEmptyPoolDrawsNobody) {
    setUp("3", 2, "");
    draw();
    EXPECT_EQ(s.results, "");
    EXPECT_EQ(s.nextOrdinal, 1);
}

} // namespace
