// An event folder has one writer: every command of quorvane-draw that writes takes the folder's
// instance lock first and, while someone else holds it, says so and leaves every file as it
// was; the commands that only read create nothing.
#include "platform/exclusive_file.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "tests/tools/command_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::gbk;
using testtools::CommandOutcome;

const std::string kHeld = "这个活动文件夹正在被抽奖程序使用（另一个抽奖程序或 quorvane-draw "
                          "正在运行），请先退出它再试。\n";

class OneWriterTest : public ::testing::Test {
  protected:
    OneWriterTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("quorvane-one-writer-" + std::string(info->name()) +
                                            "-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "run");
        dir = (root / "run").string();
    }
    ~OneWriterTest() override { fs::remove_all(root); }

    std::string path(const std::string& name) const { return platform::joinPath(dir, name); }
    void write(const std::string& name, const std::string& bytes) const {
        ASSERT_TRUE(platform::writeFile(path(name), bytes));
    }
    void writeListAndSettings() const {
        write("抽奖号码库.txt", gbk("1001 张三\r\n1002 李四\r\n1003 王五\r\n1004 赵六\r\n"));
        write("peizhi.a", gbk("[zbt]\r\n界面大小=全屏\r\n一等奖=一等奖\r\n一等奖人数=3\r\n"
                              "一等奖一次抽取人数=1\r\n"));
    }

    CommandOutcome run(const std::vector<std::string>& args) const {
        return testtools::runCommand(QUORVANE_DRAW_COMMAND, args, root);
    }

    // Every file and folder under the run directory with its bytes.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string name = fs::relative(entry.path(), dir).string();
            files[name] = entry.is_regular_file()
                              ? platform::readFile(entry.path().string()).value_or("<unreadable>")
                              : "<folder>";
        }
        return files;
    }

    // The commands that write, each on the run directory.
    std::vector<std::vector<std::string>> writingCommands() const {
        return {{dir, "一等奖"},
                {dir, "一等奖", "--resume"},
                {"--import", std::string(QUORVANE_FIXTURES "/名单.xlsx"), dir},
                {"--close-checkin", dir}};
    }

    fs::path root;
    std::string dir;
};

TEST_F(OneWriterTest, AFolderWhoseLockIsHeldIsLeftExactlyAsItWas) {
    struct State {
        const char* what;
        bool drawn; // one press done before the lock is taken
        bool settings;
    };
    const State states[] = {
        {"an event with a press, check-ins and a commit cut short", true, true},
        {"a list and nothing else", false, false},
    };
    for (const State& state : states) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeListAndSettings();
        if (state.drawn) {
            const CommandOutcome first = run({dir, "一等奖"});
            ASSERT_EQ(first.exitCode, 0) << first.err;
            write("签到记录.txt", "2026-12-15T19:05:07+08:00\t1002 李四\t手机\n");
            // Staged files without a note: any start that finishes commits removes them.
            write(".进度.a.0.staged", gbk("张三\r\n"));
        }
        if (!state.settings) {
            fs::remove(path("peizhi.a"));
        }
        write("config.ini", "config");
        const auto held = platform::ExclusiveFile::open(path("config.ini"));
        ASSERT_TRUE(held) << state.what;
        const auto before = snapshot();

        for (const std::vector<std::string>& args : writingCommands()) {
            const CommandOutcome o = run(args);
            EXPECT_EQ(o.exitCode, 1) << state.what << ": " << args.front() << " " << o.err;
            EXPECT_EQ(o.err, kHeld) << state.what << ": " << args.front();
            EXPECT_EQ(o.out, "") << state.what << ": " << args.front();
            EXPECT_EQ(snapshot(), before) << state.what << ": " << args.front();
        }
    }
}

// Once the holder lets go, the same commands write again: the refusal was the lock's.
TEST_F(OneWriterTest, TheLockLetGoTheDrawGoesAhead) {
    writeListAndSettings();
    {
        write("config.ini", "config");
        const auto held = platform::ExclusiveFile::open(path("config.ini"));
        ASSERT_TRUE(held);
        EXPECT_EQ(run({dir, "一等奖"}).exitCode, 1);
    }
    const CommandOutcome o = run({dir, "一等奖"});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(platform::fileExists(path("抽奖结果.txt")));
}

// --verify and --import --dry-run only read: not even the lock file or the settings file appear.
TEST_F(OneWriterTest, TheReadingCommandsCreateNothing) {
    writeListAndSettings();
    const CommandOutcome drawn = run({dir, "一等奖"});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    fs::remove(path("config.ini"));
    struct Case {
        const char* what;
        bool settings;
    };
    for (const Case c : {Case{"a drawn event", true}, Case{"without a settings file", false}}) {
        if (!c.settings) {
            fs::remove(path("peizhi.a"));
        }
        const auto before = snapshot();
        const CommandOutcome verified = run({"--verify", dir});
        if (c.settings) {
            EXPECT_EQ(verified.exitCode, 0) << verified.out;
        }
        EXPECT_EQ(snapshot(), before) << c.what << ": --verify";
        const CommandOutcome dry =
            run({"--import", std::string(QUORVANE_FIXTURES "/名单.xlsx"), dir, "--dry-run"});
        EXPECT_EQ(dry.exitCode, 0) << c.what << ": " << dry.err;
        EXPECT_EQ(snapshot(), before) << c.what << ": --dry-run";
        EXPECT_FALSE(platform::fileExists(path("config.ini"))) << c.what;
    }
}

} // namespace
