// quorvane-draw --close-checkin RUNDIR, the built command on real run directories.
#include "platform/exclusive_file.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/settings_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

namespace {

using platform::gbk;

// What one run of the command left behind. exitCode stays -1 when the process did not end by a
// normal exit, so a crash cannot pass for exit code 0, 1 or 2.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CloseCheckInTest : public ::testing::Test {
  protected:
    // The list has four entries and 一等奖 takes two winners. A test that checks in exactly two
    // people therefore knows who must win, however the random draw falls. Both files are written
    // in GBK with CRLF line ends, and the rewritten list is compared in that same form.
    void SetUp() override {
        write("peizhi.a", gbk("[zbt]\r\n界面大小=全屏\r\n一等奖=一等奖\r\n一等奖人数=2\r\n"
                              "[qiandao]\r\n签到=真\r\n"));
        write("抽奖号码库.txt", gbk("1001 张三\r\n1002 李四\r\n1003 <b>王五</b>\r\n1004 赵六\r\n"));
    }
    void write(const std::string& name, const std::string& bytes) {
        // ASSERT_TRUE returns from this helper alone; the calling test records the failure and
        // carries on.
        ASSERT_TRUE(platform::writeFile(dir.file(name), bytes));
    }
    std::string read(const std::string& name) const {
        return platform::readFile(dir.file(name)).value_or("<missing>");
    }
    // The arguments go through the shell unquoted, which splits them at spaces, so the directory's
    // path must hold no space or shell character. Each run overwrites .out and .err inside the run
    // directory, so a later read sees the latest run alone.
    Outcome run(const std::string& arguments) const {
        const std::string command = std::string(QUORVANE_DRAW_COMMAND) + " " + arguments + " >" +
                                    dir.file(".out") + " 2>" + dir.file(".err");
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(".out"), read(".err")};
    }
    // The trailing underscore in the prefix keeps the live 抽奖号码库.txt out of the result. Directory
    // order is unspecified, so callers rely on the count or on a sole element.
    std::vector<std::string> keptLists() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            if (e.path().filename().string().starts_with("抽奖号码库_")) {
                out.push_back(e.path().filename().string());
            }
        }
        return out;
    }

    testing_support::TempDir dir;
};

TEST_F(CloseCheckInTest, TheCheckedInEntriesBecomeTheListAndTheDrawTakesOnlyThem) {
    const std::string old = read("抽奖号码库.txt");
    // Of these four lines two count: 9999 is not in the list, and the last line is cut short
    // inside its entry with no newline. 1003 comes before 1001 here, yet the new list is expected
    // in the old list's order.
    write("签到记录.txt", "2026-12-15T19:05:07+08:00\t1003 <b>王五</b>\t手机\n"
                          "2026-12-15T19:05:08+08:00\t9999 外人\t手机\n"
                          "2026-12-15T19:05:09+08:00\t1001 张三\t现场\n"
                          "2026-12-15T19:05:10+08:00\t1004 赵");
    // The refused call must leave the list and the settings alone, since the correct call right
    // after it still has to find everything in its starting state.
    const Outcome closed = run(dir.path() + " --close-checkin");
    EXPECT_EQ(closed.exitCode, 2) << "RUNDIR comes after the option";
    const Outcome outcome = run("--close-checkin " + dir.path());
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("已签到 2 人"), std::string::npos) << outcome.out;
    EXPECT_EQ(read("抽奖号码库.txt"), gbk("1001 张三\r\n1003 <b>王五</b>\r\n"));
    const auto kept = keptLists();
    ASSERT_EQ(kept.size(), 1u);
    // The previous list is kept byte for byte under the new name, so the close can be undone by
    // hand.
    EXPECT_EQ(read(kept[0]), old);
    // Closing also switches 签到 from 真 to 假. The value comes back in the settings file's own GBK
    // bytes, hence the converted expectation.
    EXPECT_EQ(settings::SettingsFile(dir.file("peizhi.a")).readValue("qiandao", "签到"), gbk("假"));
    EXPECT_NE(read("抽奖审计.jsonl").find("\"entries\":2"), std::string::npos)
        << read("抽奖审计.jsonl");

    // Two entries remain for two places, so after this run and the resumed one both names must be
    // in the results, in whatever order they were drawn.
    const Outcome drawn = run(dir.path() + " 一等奖");
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    const Outcome again = run(dir.path() + " 一等奖 --resume");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const std::string results = platform::utf8(read("抽奖结果.txt"));
    EXPECT_NE(results.find("1001 张三  ------  一等奖"), std::string::npos) << results;
    EXPECT_NE(results.find("1003 <b>王五</b>  ------  一等奖"), std::string::npos) << results;
    EXPECT_EQ(run("--verify " + dir.path()).exitCode, 0) << read(".out");

    // Once drawn, a second close changes nothing.
    const std::string list = read("抽奖号码库.txt");
    EXPECT_EQ(run("--close-checkin " + dir.path()).exitCode, 1);
    EXPECT_EQ(read("抽奖号码库.txt"), list);
    EXPECT_EQ(keptLists().size(), 1u);
}

TEST_F(CloseCheckInTest, NobodyCheckedInOrTheListHeldChangesNothing) {
    const std::string old = read("抽奖号码库.txt");
    EXPECT_EQ(run("--close-checkin " + dir.path()).exitCode, 1);
    write("签到记录.txt", "2026-12-15T19:05:07+08:00\t1002 李四\t手机\n");
    {
        // The test process holds the list while the command runs as a separate process. The
        // enclosing braces matter: the hold ends with them, and the same close must then succeed.
        auto held = platform::ExclusiveFile::open(dir.file("抽奖号码库.txt"));
        ASSERT_TRUE(held);
        const Outcome outcome = run("--close-checkin " + dir.path());
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.err.find("正被抽奖程序使用"), std::string::npos) << outcome.err;
    }
    EXPECT_EQ(read("抽奖号码库.txt"), old);
    EXPECT_TRUE(keptLists().empty());
    // Same record, same arguments as the refused run; success now shows that the hold was the sole
    // obstacle and that the refusal left nothing half done.
    EXPECT_EQ(run("--close-checkin " + dir.path()).exitCode, 0);
    EXPECT_EQ(read("抽奖号码库.txt"), gbk("1002 李四\r\n"));
}

// An exit with 是 before any draw leaves an empty 进度.a: no draw. A batch that the audit log
// holds is one, even with the results and the progress gone.
TEST_F(CloseCheckInTest, OnlyRecordsWithWinnersCountAsADraw) {
    write("签到记录.txt", "2026-12-15T19:05:07+08:00\t1002 李四\t手机\n"
                          "2026-12-15T19:05:08+08:00\t1003 <b>王五</b>\t手机\n");
    write("进度.a", "");
    const Outcome closed = run("--close-checkin " + dir.path());
    ASSERT_EQ(closed.exitCode, 0) << closed.err;
    EXPECT_EQ(read("抽奖号码库.txt"), gbk("1002 李四\r\n1003 <b>王五</b>\r\n"));

    const Outcome drawn = run(dir.path() + " 一等奖");
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    std::filesystem::remove(dir.file("抽奖结果.txt"));
    std::filesystem::remove(dir.file("进度.a"));
    // 1002 is in the current list, so the coming refusal cannot be the case of nobody having
    // checked in; the message checked below pins it to the draw.
    write("签到记录.txt", "2026-12-15T19:05:07+08:00\t1002 李四\t手机\n");
    const std::string list = read("抽奖号码库.txt");
    const Outcome again = run("--close-checkin " + dir.path());
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("本次活动已经开始抽奖"), std::string::npos) << again.err;
    EXPECT_EQ(read("抽奖号码库.txt"), list);
}

} // namespace
