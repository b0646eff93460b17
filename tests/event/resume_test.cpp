// The question at start-up over a saved draw: going on, starting afresh after a second
// question, and the dated copy of the records kept before they are given up.
#include "event/resume.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "tests/core/fakes.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::gbk;
using testing_support::TempDir;

const char* const kDatedName = "2026年12月18日3时5分7秒抽奖结果.txt";
const char* const kConfirmation = "将放弃上次的 2 名中奖者，重新开始抽奖。确定吗？";

class ResumeChoiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::writeFile(dir.file("抽奖结果.txt"), results));
        ASSERT_TRUE(platform::writeFile(dir.file("进度.a"), progress));
    }
    bool choose() { return event::chooseResume(prompt, records, {}, kDatedName); }
    std::string history(const std::string& name) {
        return platform::readFile(dir.file("历史抽奖记录/" + name)).value_or("<missing>");
    }
    std::size_t historyFiles() {
        const auto path = std::filesystem::path(dir.file("历史抽奖记录"));
        if (!std::filesystem::exists(path)) {
            return 0;
        }
        return std::size_t(std::distance(std::filesystem::directory_iterator(path),
                                         std::filesystem::directory_iterator()));
    }

    const std::string results = gbk("张三  ------  一等奖\r\n李四  ------  一等奖\r\n");
    const std::string progress = gbk("张三\r\n李四\r\n");
    TempDir dir;
    settings::SettingsFile settingsFile{dir.file("peizhi.a")};
    event::RecordFiles records{dir.path(), settingsFile};
    coretest::Journal journal;
    coretest::FakePrompt prompt{journal};
};

TEST_F(ResumeChoiceTest, YesGoesOnWithoutASecondQuestion) {
    prompt.answers = {core::Answer::Yes};
    EXPECT_TRUE(choose());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.buttons[0], core::Buttons::YesNo);
    EXPECT_EQ(historyFiles(), 0u);
}

// Cancel keeps everything as if No had not been chosen: the saved draw goes on.
TEST_F(ResumeChoiceTest, NoThenCancelGoesOnWithEveryRecord) {
    prompt.answers = {core::Answer::No, core::Answer::Cancel};
    EXPECT_TRUE(choose());
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[1], kConfirmation);
    EXPECT_EQ(prompt.titles[1], "重新开始抽奖");
    EXPECT_EQ(prompt.buttons[1], core::Buttons::OkCancelDefaultCancel);
    EXPECT_EQ(historyFiles(), 0u);
    EXPECT_EQ(platform::readFile(dir.file("进度.a")), progress);
    EXPECT_EQ(platform::readFile(dir.file("抽奖结果.txt")), results);
}

TEST_F(ResumeChoiceTest, NoThenOkKeepsADatedCopyAndStartsAfresh) {
    prompt.answers = {core::Answer::No, core::Answer::Ok};
    EXPECT_FALSE(choose());
    EXPECT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(historyFiles(), 2u);
    EXPECT_EQ(history(kDatedName), results);
    EXPECT_EQ(history("2026年12月18日3时5分7秒进度.a"), progress);
    // A fresh start leaves the files to the first cycle or the exit, as always.
    EXPECT_EQ(platform::readFile(dir.file("进度.a")), progress);
}

// Nobody to give up: No is the whole answer.
TEST_F(ResumeChoiceTest, NoOverAnEmptyProgressAsksNothingMore) {
    ASSERT_TRUE(platform::writeFile(dir.file("进度.a"), ""));
    prompt.answers = {core::Answer::No};
    EXPECT_FALSE(choose());
    EXPECT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(historyFiles(), 0u);
}

TEST_F(ResumeChoiceTest, TheCountIsTheProgressEntriesAlsoWithoutAFinalLineEnd) {
    ASSERT_TRUE(platform::writeFile(dir.file("进度.a"), gbk("甲\r\n乙\r\n丙")));
    prompt.answers = {core::Answer::No, core::Answer::Cancel};
    EXPECT_TRUE(choose());
    ASSERT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(prompt.messages[1], "将放弃上次的 3 名中奖者，重新开始抽奖。确定吗？");
}

// A copy that cannot be written gives up nothing: the operator is told, and the draw goes on.
TEST_F(ResumeChoiceTest, ACopyThatCannotBeWrittenIsSaidAndTheDrawGoesOn) {
    // A file where the directory belongs: no copy can go under it, whoever runs the test.
    ASSERT_TRUE(platform::writeFile(dir.file("历史抽奖记录"), "in the way"));
    prompt.answers = {core::Answer::No, core::Answer::Ok, core::Answer::Ok};
    EXPECT_TRUE(choose());
    ASSERT_EQ(prompt.messages.size(), 3u);
    EXPECT_EQ(prompt.titles[2], "上次的中奖记录没有另存");
    EXPECT_EQ(prompt.buttons[2], core::Buttons::Ok);
    EXPECT_NE(prompt.messages[2].find("记录都保持原样，本次继续上次的抽奖。"), std::string::npos);
    EXPECT_EQ(platform::readFile(dir.file("历史抽奖记录")), "in the way");
    EXPECT_EQ(platform::readFile(dir.file("进度.a")), progress);
    EXPECT_EQ(platform::readFile(dir.file("抽奖结果.txt")), results);
}

TEST(ProgressHistoryName, StandsBesideTheResultsCopy) {
    EXPECT_EQ(event::progressHistoryName("2020年3月8日19时5分7秒抽奖结果.txt"),
              "2020年3月8日19时5分7秒进度.a");
    EXPECT_EQ(event::progressHistoryName("2020年3月8日抽奖结果.txt"), "2020年3月8日进度.a");
}

} // namespace
