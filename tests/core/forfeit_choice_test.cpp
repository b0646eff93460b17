/*
 * Checks giving up a prize from both ends: the dialogue that core::forfeit holds with the user,
 * and the reading of the results text into winners who still hold a place. A winner line counts
 * until a later forfeit line for the same entry gives it up. In the dialogue a current winner is
 * recorded at once; other text needs a Yes, and No or Cancel changes nothing. A recorded forfeit
 * lowers the next ordinal by one, which frees a place.
 */
#include "core/forfeit.h"
#include "core/result_lines.h"
#include "core/result_reading.h"

#include "fakes.h"

#include <gtest/gtest.h>

namespace {

using coretest::G;
using coretest::U;

std::vector<std::string> utf8(const std::vector<std::string>& gbk) {
    std::vector<std::string> out;
    for (const std::string& text : gbk) {
        out.push_back(U(text));
    }
    return out;
}

// 一等奖 (3 places) and 二等奖 drawn in turn as the results text records them.
class ForfeitChoiceTest : public ::testing::Test {
  protected:
    ForfeitChoiceTest() {
        s.levels[1].quota = "3";
        s.levels[2].quota = "5";
        // The order matters: drawing 一等奖 last leaves it in the level box with next ordinal 4, so
        // the forfeits below concern that level. 李四 wins in both, which shows whether the levels
        // are kept apart.
        draw("二等奖", {"赵六", "李四"});
        draw("一等奖", {"张三", "李四", "王五"});
        stage.winnersText = "w";
        stage.congratulation = "c";
    }
    void draw(const char* level, std::initializer_list<const char*> names) {
        s.levelBoxText = G(level);
        core::selectLevel(s, s.levelBoxText);
        for (const char* name : names) {
            core::recordWinner(s, G(name));
            s.results += core::winnerLine(G(name), s.levelBoxText);
        }
    }
    void forfeit() { core::forfeit(s, stage, prompt, records); }

    core::DrawSession s;
    coretest::Journal journal;
    coretest::FakeClock clock;
    coretest::FakeStage stage{journal, clock};
    coretest::FakePrompt prompt{journal};
    coretest::FakeRecords records{journal};
};

TEST_F(ForfeitChoiceTest, TheBoxOffersTheLevelsWinnersAndAChosenOneNeedsNoQuestion) {
    prompt.textAnswers.push_back(G("李四"));
    forfeit();
    ASSERT_EQ(prompt.offered.size(), 1u);
    EXPECT_EQ(utf8(prompt.offered[0]), (std::vector<std::string>{"张三", "李四", "王五"}));
    EXPECT_EQ(U(prompt.inputTitles[0]), "确定当前某人放弃领奖吗？");
    EXPECT_TRUE(prompt.messages.empty());
    EXPECT_EQ(s.nextOrdinal, 3);
    EXPECT_EQ(records.resultsWrites, 1);

    // The next forfeit of the level no longer offers the one who gave up.
    prompt.textAnswers.push_back(std::nullopt);
    forfeit();
    EXPECT_EQ(utf8(prompt.offered[1]), (std::vector<std::string>{"张三", "王五"}));
}

TEST_F(ForfeitChoiceTest, ATextThatIsNoWinnerOfTheLevelIsConfirmedBeforeAnythingChanges) {
    struct Case {
        const char* typed;
        core::Answer answer;
        const char* question;
    };
    const Case cases[] = {
        {"李思", core::Answer::No,
         "“李思”不是一等奖现在的中奖人（一等奖 已抽取3名）。\r\n\r\n"
         "仍要记为放弃领奖，让一等奖空出一个名额吗？"},
        // A winner of another level is no winner of this one.
        {"赵六", core::Answer::Cancel,
         "“赵六”不是一等奖现在的中奖人（一等奖 已抽取3名）。\r\n\r\n"
         "仍要记为放弃领奖，让一等奖空出一个名额吗？"},
        {"", core::Answer::No,
         "没有输入姓名或号码（一等奖 已抽取3名）。\r\n\r\n"
         "仍要记为放弃领奖，让一等奖空出一个名额吗？"},
    };
    const std::string resultsBefore = s.results;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The cases share one fixture, so a change leaking from an earlier case shows up in the
        // checks of a later one; only the recorded messages and titles are cleared.
        prompt.messages.clear();
        prompt.titles.clear();
        prompt.textAnswers.push_back(G(c.typed));
        prompt.answers.push_back(c.answer);
        forfeit();
        EXPECT_EQ(prompt.messages, (std::vector<std::string>{c.question}));
        EXPECT_EQ(prompt.titles, (std::vector<std::string>{"请确认放弃领奖"}));
        EXPECT_EQ(s.nextOrdinal, 4);
        EXPECT_EQ(s.levels[1].drawnCount, 3);
        EXPECT_EQ(s.results, resultsBefore);
        EXPECT_EQ(records.resultsWrites, 0);
        EXPECT_EQ(stage.winnersText, "w");
        EXPECT_EQ(stage.progress, "");
    }
}

TEST_F(ForfeitChoiceTest, YesToTheQuestionRecordsTheTypedText) {
    prompt.textAnswers.push_back(G("李思"));
    prompt.answers.push_back(core::Answer::Yes);
    forfeit();
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(s.nextOrdinal, 3);
    // The typed name matches no winner line, so the count drops to 2 while three names stay
    // current.
    EXPECT_EQ(s.levels[1].drawnCount, 2);
    EXPECT_TRUE(U(s.results).ends_with("王五  ------  一等奖\r\n（李思---放弃领奖）\r\n"));
    // Nobody was given up: the level's list is whole.
    EXPECT_EQ(utf8(core::currentWinners(s.results, G("一等奖"))),
              (std::vector<std::string>{"张三", "李四", "王五"}));
}

TEST(ResultReading, AForfeitGivesUpTheLatestEarlierPlaceOfItsEntry) {
    // A forfeit line gives up the nearest earlier winner line of its entry that is not yet given
    // up. The first one here takes the 一等奖 line, the second passes over that and takes the earlier
    // 二等奖 line, and the third finds nobody.
    const std::string text = G("李四  ------  二等奖\r\n"
                               "张三  ------  一等奖\r\n"
                               "李四  ------  一等奖\r\n"
                               "（李四---放弃领奖）\r\n"
                               "（李四---放弃领奖）\r\n"
                               "（无此人---放弃领奖）\r\n"
                               "a  ------  b  ------  三等奖\r\n"
                               "手写的一行\r\n"
                               "张三  ------  一等奖");
    const auto lines = core::readResultLines(text);
    using Kind = core::ResultLine::Kind;
    struct Expected {
        Kind kind;
        const char* entry;
        const char* level;
        bool matched;
    };
    // The separator can occur inside an entry: the line is split at its last one, which leaves the
    // first separator in the entry. The final line is read although it has no line end.
    const Expected expected[] = {
        {Kind::Winner, "李四", "二等奖", true},
        {Kind::Winner, "张三", "一等奖", false},
        {Kind::Winner, "李四", "一等奖", true},
        {Kind::Forfeit, "李四", "", true},
        {Kind::Forfeit, "李四", "", true},
        {Kind::Forfeit, "无此人", "", false},
        {Kind::Winner, "a  ------  b", "三等奖", false},
        {Kind::Other, "手写的一行", "", false},
        {Kind::Winner, "张三", "一等奖", false},
    };
    // Must stop the test on a mismatch, since the loop indexes both lists by the same i.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].kind, expected[i].kind);
        EXPECT_EQ(U(lines[i].entry), expected[i].entry);
        EXPECT_EQ(U(lines[i].level), expected[i].level);
        EXPECT_EQ(lines[i].forfeitMatched, expected[i].matched);
    }
    // 张三 won 一等奖 twice (repeats allowed): offered once.
    EXPECT_EQ(utf8(core::currentWinners(text, G("一等奖"))), (std::vector<std::string>{"张三"}));
    // Its only winner line was given up by the second forfeit, so nobody is left.
    EXPECT_TRUE(core::currentWinners(text, G("二等奖")).empty());
    EXPECT_TRUE(core::currentWinners({}, G("一等奖")).empty());
}

} // namespace
