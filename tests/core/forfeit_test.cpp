/*
 * Runs a forfeit on a session with three recorded winners and checks what it does to the session,
 * the stage, the prompts and the saved records. Tests queue the typed text on the fake prompt
 * before they call forfeit(), with an answer to the confirming question where one is needed. A
 * cancel, a refusal or a failed save has to leave the counters as they were.
 */
#include "core/forfeit.h"

#include "core/final_batch.h"
#include "core/result_lines.h"

#include "fakes.h"

#include <gtest/gtest.h>

namespace {

using coretest::G;
using coretest::U;

class ForfeitTest : public ::testing::Test {
  protected:
    // Three winners of 一等奖 (quota 3) drawn: nextOrdinal 4.
    ForfeitTest() {
        s.levels[1].quota = "3";
        s.levelBoxText = G("一等奖");
        core::selectLevel(s, s.levelBoxText);
        for (const char* name : {"张三", "李四", "王五"}) {
            core::recordWinner(s, G(name));
            s.results += core::winnerLine(G(name), s.levelBoxText);
        }
        // Non-empty markers, so that a text cleared by the forfeit can be told from one left
        // alone.
        stage.winnersText = "w";
        stage.congratulation = "c";
    }
    void forfeit() { core::forfeit(s, stage, prompt, records); }

    core::DrawSession s;
    // Declared ahead of the fakes built on them: members are initialised in declaration order.
    coretest::Journal journal;
    coretest::FakeClock clock;
    coretest::FakeStage stage{journal, clock};
    coretest::FakePrompt prompt{journal};
    coretest::FakeRecords records{journal};
};

TEST_F(ForfeitTest, StepsTheLevelBackAndRecordsTheLine) {
    // 李四 is a winner of this level, so no confirming answer is queued; a text that names no such
    // winner needs a Yes as well.
    prompt.textAnswers.push_back(G("李四"));
    forfeit();
    ASSERT_EQ(prompt.inputPrompts.size(), 1u);
    EXPECT_EQ(U(prompt.inputPrompts[0]), "如确定某人放弃领奖，请输入此人名单(或号码),然后点【确定】"
                                         "\r\n\r\n否则，请点击【取消】");
    EXPECT_EQ(U(prompt.inputTitles[0]), "确定当前某人放弃领奖吗？");
    EXPECT_EQ(prompt.inputInitials[0], "");
    EXPECT_EQ(s.nextOrdinal, 3);
    EXPECT_EQ(s.levels[1].drawnCount, 2);
    // The mark takes the new count, 3 - 1 = 2, although the level was not marked finished before.
    EXPECT_EQ(s.levels[1].finishedMark, 2);
    EXPECT_EQ(U(stage.progress), "一等奖 已抽取2名");
    // The winner's own line stays; the forfeit is appended as a line of its own.
    EXPECT_EQ(U(s.results), "张三  ------  一等奖\r\n李四  ------  一等奖\r\n"
                            "王五  ------  一等奖\r\n（李四---放弃领奖）\r\n");
    EXPECT_EQ(records.results, s.results);
    EXPECT_EQ(records.resultsWrites, 1);
    EXPECT_EQ(records.cycleWrites, 0);
    EXPECT_EQ(stage.winnersText, "");
    EXPECT_EQ(stage.congratulation, "");
    // The progress of drawn entries and the limit are untouched.
    EXPECT_EQ(U(s.progressNew), "张三\r\n李四\r\n王五\r\n");
    // The limit is the quota plus one, 3 + 1 = 4, so stepping nextOrdinal back to 3 frees one
    // place.
    EXPECT_EQ(s.limitOrdinal, 4);
}

// A forfeit whose record cannot be saved changes nothing and says why; the level is passed on
// to the record.
TEST_F(ForfeitTest, AForfeitThatCannotBeSavedChangesNothing) {
    const std::string results = s.results;
    records.failWith = G("放弃领奖没有保存：磁盘已满。");
    prompt.textAnswers.push_back(G("李四"));
    forfeit();
    EXPECT_EQ(s.results, results);
    EXPECT_EQ(s.nextOrdinal, 4);
    EXPECT_EQ(s.levels[1].drawnCount, 3);
    EXPECT_EQ(stage.winnersText, "w");
    EXPECT_EQ(stage.congratulation, "c");
    EXPECT_EQ(prompt.messages.back(), "放弃领奖没有保存：磁盘已满。");
    EXPECT_EQ(prompt.titles.back(), "放弃领奖没有保存");

    // The same forfeit now goes through from the unchanged state, 4 to 3, so the failed attempt
    // has not used up a step.
    records.failWith.reset();
    prompt.textAnswers.push_back(G("李四"));
    forfeit();
    EXPECT_EQ(s.nextOrdinal, 3);
    EXPECT_EQ(U(records.forfeitLevel), "一等奖");
}

TEST_F(ForfeitTest, AFinishedLevelCanBeDrawnOnceMore) {
    core::markFinished(s, 1);
    ASSERT_TRUE(core::isFinished(s.levels[1]));
    prompt.textAnswers.push_back(G("王五"));
    forfeit();
    EXPECT_FALSE(core::isFinished(s.levels[1]));
    EXPECT_FALSE(core::selectLevel(s, s.levelBoxText).refused);
    EXPECT_EQ(s.nextOrdinal, 3);
    // Room for exactly one more winner: a batch of three stops after one.
    s.perDrawNow = 3;
    s.pool.loadPool("a\nb\nc\n");
    core::drawFinalBatch(s, 1, {});
    // The draw starts at ordinal 3 and stops at the limit 4, taking one entry and leaving two of
    // the three in the pool.
    EXPECT_EQ(s.nextOrdinal, 4);
    EXPECT_EQ(s.pool.count(), 2u);
}

TEST_F(ForfeitTest, AnEmptyTypedTextIsRecordedAsIs) {
    // An empty text is still a confirmed input, unlike the std::nullopt of a cancel. It names no
    // winner, hence the Yes.
    prompt.textAnswers.push_back(std::string());
    prompt.answers.push_back(core::Answer::Yes);
    forfeit();
    EXPECT_TRUE(U(s.results).ends_with("王五  ------  一等奖\r\n（---放弃领奖）\r\n"));
}

TEST_F(ForfeitTest, CancelChangesNothing) {
    prompt.textAnswers.push_back(std::nullopt);
    forfeit();
    EXPECT_EQ(s.nextOrdinal, 4);
    EXPECT_EQ(s.levels[1].drawnCount, 3);
    EXPECT_EQ(U(s.results), "张三  ------  一等奖\r\n李四  ------  一等奖\r\n"
                            "王五  ------  一等奖\r\n");
    EXPECT_EQ(records.resultsWrites, 0);
    EXPECT_EQ(stage.winnersText, "w");
}

TEST_F(ForfeitTest, RefusesWithoutALevelOrWithoutWinners) {
    s.levelBoxText.clear();
    forfeit();
    s.levelBoxText = G("二等奖");
    // Ordinal 1 means that nobody has been drawn yet.
    s.nextOrdinal = 1;
    forfeit();
    EXPECT_EQ(prompt.messages,
              (std::vector<std::string>{"没有选择抽奖等级！请选择！", "当前奖项还没有人抽取！"}));
    EXPECT_EQ(prompt.titles, (std::vector<std::string>{"", ""}));
    // Both refusals come before the input box is shown.
    EXPECT_TRUE(prompt.inputPrompts.empty());
    EXPECT_EQ(s.nextOrdinal, 1);
    EXPECT_EQ(records.resultsWrites, 0);
}

TEST_F(ForfeitTest, RepeatedForfeitsStopAtTheFirstOrdinal) {
    for (const char* name : {"王五", "李四", "张三", "某人"}) {
        prompt.textAnswers.push_back(G(name));
    }
    // Three forfeits step the ordinal 4, 3, 2, 1; the fourth is refused, so 某人 is not recorded.
    for (int i = 0; i < 4; ++i) {
        forfeit();
    }
    EXPECT_EQ(s.nextOrdinal, 1);
    EXPECT_EQ(s.levels[1].drawnCount, 0);
    EXPECT_EQ(prompt.messages, (std::vector<std::string>{"当前奖项还没有人抽取！"}));
    EXPECT_EQ(U(stage.progress), "一等奖 已抽取0名");
}

TEST_F(ForfeitTest, ATextNamingNoLevelStepsOnlyTheOrdinal) {
    s.levelBoxText = G("手写的");
    prompt.textAnswers.push_back(G("李四"));
    prompt.answers.push_back(core::Answer::Yes);
    forfeit();
    EXPECT_EQ(s.nextOrdinal, 3);
    EXPECT_EQ(s.levels[1].drawnCount, 3);
    EXPECT_EQ(s.levels[1].finishedMark, 0);
    // The progress counts from the ordinal, 3 - 1 = 2, while the table's level keeps its three
    // winners.
    EXPECT_EQ(U(stage.progress), "手写的 已抽取2名");
    EXPECT_TRUE(U(s.results).ends_with("王五  ------  一等奖\r\n（李四---放弃领奖）\r\n"));
}

} // namespace
