// Runs the headless draw command on real run directories.
#include "fakes.h"
#include "platform/exclusive_file.h"
#include "platform/files.h"
#include "settings/settings_cipher.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using coretest::G;
using coretest::U;

// What one run of the command left behind. run() cuts the captured standard output in two, so
// tests can compare the winners without knowing the 校验码 line.
struct Outcome {
    // Stays -1 when the shell that runs the command does not exit normally; no test expects that
    // value.
    int exitCode = -1;
    std::string out;  // UTF-8: the winners, each batch's text ending with a line end
    std::string code; // the 校验码 line after them, without its line end
    std::string err;  // UTF-8
};

// Makes one shell word of any argument. Inside single quotes the shell changes nothing, so just
// the quote itself needs care: it closes the word, adds an escaped quote and opens the word again,
// which turns it's into 'it'\''s'. An empty argument becomes '' and still reaches the command as
// an argument, which the cases with an empty seed or directory need.
std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Gives each test its own run directory under the temporary directory. The test name and the
// process id in its name keep tests that run at the same time apart.
class DrawCommandTest : public ::testing::Test {
  protected:
    DrawCommandTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("quorvane-draw-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // Process ids come round again, so a directory left by an interrupted run could hold old
        // records; it is cleared before use.
        fs::remove_all(root);
        fs::create_directories(root);
        dir = (root / "run").string();
        fs::create_directories(dir);
    }
    ~DrawCommandTest() override { fs::remove_all(root); }

    std::string path(const char* name) const { return platform::joinPath(dir, name); }
    // A file that cannot be read gives "<missing>", so a comparison with an expected text fails
    // and shows why.
    std::string read(const char* name) const {
        return platform::readFile(path(name)).value_or("<missing>");
    }

    // 一等奖: quota 3, two per press, two columns. The other levels are unused.
    void writeSettings(const char* quota = "3", const char* perDraw = "2",
                       const char* columns = "2") {
        // The written bytes are kept in settingsText, because the test of the enciphered file
        // enciphers them and later looks for them unchanged in the deciphered result.
        settingsText = G(std::string("[zbt]\r\n界面大小=全屏\r\n一等奖=一等奖\r\n一等奖人数=") +
                         quota + "\r\n特等奖一次抽取人数=1\r\n一等奖一次抽取人数=" + perDraw +
                         "\r\n列1=1\r\n列2=" + columns + "\r\n");
        // ASSERT_TRUE needs a function returning void, and a failure leaves this helper, not the
        // test that called it.
        ASSERT_TRUE(platform::writeFile(path("peizhi.a"), settingsText));
    }
    void writeList(const std::string& bytes) {
        ASSERT_TRUE(platform::writeFile(path("抽奖号码库.txt"), bytes));
    }
    void setUpRun() {
        writeSettings();
        writeList(G("张三\r\n李四\r\n王五\r\n赵六\r\n钱七\r\n"));
    }

    // Runs the built program through the shell with both streams sent to files, then reads them
    // back. The two files lie in root beside the run directory, so they never mix with the files
    // the command works on.
    Outcome run(const std::vector<std::string>& args) const {
        std::string command = quoted(QUORVANE_DRAW_COMMAND);
        for (const std::string& arg : args) {
            command += " " + quoted(arg);
        }
        const std::string out = (root / "stdout").string();
        const std::string err = (root / "stderr").string();
        command += " >" + quoted(out) + " 2>" + quoted(err);
        const int status = std::system(command.c_str());
        Outcome outcome;
        // The shell passes on the exit code of the command, and the wait status has to be unpacked
        // before it can be compared.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = platform::readFile(out).value_or("");
        outcome.err = platform::readFile(err).value_or("");
        // The last match is taken, so a winner containing the same text would not be cut. An
        // output of "9\r\n校验码 X\n" becomes out "9\r\n" and code "校验码 X". Without a match, or
        // without a final line end, out stays whole and code stays empty.
        const std::size_t codeLine = outcome.out.rfind("校验码 ");
        if (codeLine != std::string::npos && outcome.out.ends_with('\n')) {
            outcome.code = outcome.out.substr(codeLine, outcome.out.size() - codeLine - 1);
            outcome.out.resize(codeLine);
        }
        return outcome;
    }

    // Reads the saved number of winners straight from the settings file. Levels count from 1 here:
    // 1 is 特等奖 and 2 is 一等奖. The marker "<absent>" differs from a stored "0", so a counter that
    // was never written is noticed.
    std::string counter(int level) const {
        return settings::SettingsFile(path("peizhi.a"))
            .readValue("jindu", "计数" + std::to_string(level), "<absent>");
    }

    fs::path root;
    std::string dir;
    std::string settingsText;
};

// Lines of a CR LF text.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find("\r\n", pos);
        // A last line without a line end still counts: for "a\r\nb" the end becomes 4, "b" is
        // stored, and pos moves to 6, which ends the loop. A text that ends with a line end adds
        // no empty line.
        if (end == std::string::npos) {
            end = text.size();
        }
        out.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

TEST_F(DrawCommandTest, DrawsOneBatchAndWritesTheRecords) {
    setUpRun();
    const Outcome o = run({dir, "一等奖", "--seed", "42"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, "");

    // Two winners in two columns: one line.
    const std::size_t gap = o.out.find("    ");
    ASSERT_NE(gap, std::string::npos) << o.out;
    ASSERT_TRUE(o.out.ends_with("\r\n")) << o.out;
    const std::string first = o.out.substr(0, gap);
    // The 4 skips the spaces between the columns, and the 6 takes off those spaces and the final
    // CR LF. For 18 bytes with the gap at 6, the second name starts at 10 and is 18 - 6 - 6 = 6
    // bytes long.
    const std::string second = o.out.substr(gap + 4, o.out.size() - gap - 6);
    EXPECT_NE(first, second);

    EXPECT_EQ(U(read("抽奖结果.txt")),
              first + "  ------  一等奖\r\n" + second + "  ------  一等奖\r\n");
    EXPECT_EQ(U(read("进度.a")), first + "\r\n" + second + "\r\n");
    EXPECT_EQ(counter(2), "2");
    // The level that was not drawn gets its counter written as well, as "0".
    EXPECT_EQ(counter(1), "0");
    // Found plain, left plain.
    EXPECT_EQ(U(settings::SettingsFile(path("peizhi.a")).readValue("zbt", "界面大小")), "全屏");
}

TEST_F(DrawCommandTest, TheSeedReplaysTheDrawExactly) {
    setUpRun();
    const std::string list = read("抽奖号码库.txt");
    const Outcome a = run({dir, "一等奖", "--seed", "-123456"});
    const std::string resultsA = read("抽奖结果.txt");
    // Back to the same state, then the same seed again.
    ASSERT_TRUE(platform::removeFile(path("抽奖结果.txt")));
    ASSERT_TRUE(platform::removeFile(path("进度.a")));
    // The first run stored its counters in the settings file, so rewriting it is part of going
    // back.
    writeSettings();
    const Outcome b = run({dir, "一等奖", "--seed", "-123456"});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(resultsA, read("抽奖结果.txt"));
}

TEST_F(DrawCommandTest, TheSeedIsTheGeneratorsState) {
    // One winner in one column leaves the entry and its line end as the whole output, with no
    // column gap to allow for.
    writeSettings("10", "1", "1");
    writeList("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    // From the state 0 the first pick of ten is 9.
    const Outcome o = run({dir, "一等奖", "--seed", "0"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, "9\r\n");
}

TEST_F(DrawCommandTest, ResumeContinuesTheSavedDrawUpToTheQuota) {
    setUpRun();
    ASSERT_EQ(run({dir, "一等奖", "--seed", "1"}).exitCode, 0);
    const std::vector<std::string> firstTwo = lines(U(read("进度.a")));
    ASSERT_EQ(firstTwo.size(), 2u);

    // On the full list this same seed would pick firstTwo[0] again, as the replay test shows. The
    // checks below therefore hold only if the saved winners have left the pool.
    const Outcome o = run({dir, "一等奖", "--resume", "--seed", "1"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // Quota 3: the second press stops after one winner, who is not drawn twice.
    const std::vector<std::string> progress = lines(U(read("进度.a")));
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[0], firstTwo[0]);
    EXPECT_EQ(progress[1], firstTwo[1]);
    EXPECT_NE(progress[2], firstTwo[0]);
    EXPECT_NE(progress[2], firstTwo[1]);
    // The gap follows the first column even when the second stays empty.
    EXPECT_EQ(o.out, progress[2] + "    \r\n");
    EXPECT_EQ(lines(U(read("抽奖结果.txt"))).size(), 3u);
    EXPECT_EQ(counter(2), "3");

    const std::string results = read("抽奖结果.txt");
    // With three of three drawn, another press is refused with exit code 1 and the results file
    // keeps its bytes.
    const Outcome full = run({dir, "一等奖", "--resume"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.err, "本奖项抽取完毕\n");
    EXPECT_EQ(full.out, "");
    EXPECT_EQ(read("抽奖结果.txt"), results);
}

TEST_F(DrawCommandTest, WithoutResumeTheRecordsStartAfresh) {
    setUpRun();
    ASSERT_EQ(run({dir, "一等奖"}).exitCode, 0);
    ASSERT_EQ(run({dir, "一等奖"}).exitCode, 0);
    // Two runs of two winners leave two lines, not four, and the counter also starts again from 0.
    EXPECT_EQ(lines(U(read("进度.a"))).size(), 2u);
    EXPECT_EQ(lines(U(read("抽奖结果.txt"))).size(), 2u);
    EXPECT_EQ(counter(2), "2");
}

TEST_F(DrawCommandTest, AnEncipheredSettingsFileIsEncipheredAgain) {
    setUpRun();
    ASSERT_TRUE(platform::writeFile(
        path("peizhi.a"), settings::encipherSettings(settingsText, settings::cipherPassPhrase())));
    const Outcome o = run({dir, "一等奖"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(lines(U(read("进度.a"))).size(), 2u);
    const std::string stored = read("peizhi.a");
    // Read as plain settings, the stored file yields no value, which shows that it was not written
    // back in plain form.
    EXPECT_EQ(settings::SettingsFile(path("peizhi.a")).readValue("zbt", "界面大小"), "");
    const std::string plain = settings::decipherSettings(stored, settings::cipherPassPhrase());
    // The old settings come back byte for byte at the front; the counters are added behind them.
    EXPECT_TRUE(plain.starts_with(settingsText)) << U(plain);
    EXPECT_NE(plain.find(G("计数2=2")), std::string::npos) << U(plain);
}

TEST_F(DrawCommandTest, ASettingsFileThatDoesNotDecipherIsLeftAlone) {
    setUpRun();
    const std::string junk = "0123456789abcdef";
    ASSERT_TRUE(platform::writeFile(path("peizhi.a"), junk));
    const Outcome o = run({dir, "一等奖"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("peizhi.a"), std::string::npos);
    // The whole content is compared, since writing over a file that could not be read would lose
    // the settings in it.
    EXPECT_EQ(read("peizhi.a"), junk);
    EXPECT_FALSE(platform::fileExists(path("进度.a")));
}

TEST_F(DrawCommandTest, AMissingListIsReported) {
    writeSettings();
    const Outcome o = run({dir, "一等奖"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "抽奖号码库文件不存在！请不要修改 抽奖号码库.txt 的文件名\n");
    EXPECT_EQ(o.out, "");
}

TEST_F(DrawCommandTest, RefusalsPrintTheirMessageAndWriteNothing) {
    // The level is passed as typed, while quota and list go into the files. A list of blank lines,
    // as in the third case, gives no entries.
    struct Case {
        const char* level;
        const char* quota;
        const char* list;
        const char* message;
    };
    const Case cases[] = {
        // An empty text matches the unused levels, which count as finished.
        {"", "3", "a\n", "没有本奖项或本奖项已经抽取完毕！\n"},
        {"一等奖", "0", "a\n", "没有本奖项或本奖项已经抽取完毕！\n"},
        {"一等奖", "3", " \r\n\r\n", "没有抽奖数据 或 抽奖名单已经抽完！\n"},
        // No level was chosen before, so the limit is still 0.
        {"特别奖", "3", "a\n", "本奖项抽取完毕\n"},
    };
    for (const Case& c : cases) {
        writeSettings(c.quota);
        writeList(c.list);
        const Outcome o = run({dir, c.level});
        EXPECT_EQ(o.exitCode, 1) << c.level;
        EXPECT_EQ(o.err, c.message) << c.level;
        EXPECT_EQ(o.out, "");
        // The cases share one directory, so a record written by one of them would also show up in
        // the next; the check runs after every case.
        EXPECT_FALSE(platform::fileExists(path("进度.a")));
        EXPECT_FALSE(platform::fileExists(path("抽奖结果.txt")));
    }
}

TEST_F(DrawCommandTest, ALockedListGivesAnEmptyPool) {
    setUpRun();
    // The lock must be held until the command has ended, so held lives to the end of the test. The
    // file exists, hence the message about an empty pool and not the one about a missing list.
    auto held = platform::ExclusiveFile::open(path("抽奖号码库.txt"));
    ASSERT_TRUE(held);
    const Outcome o = run({dir, "一等奖"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "没有抽奖数据 或 抽奖名单已经抽完！\n");
}

TEST_F(DrawCommandTest, AUtf8ListIsReadAsText) {
    writeSettings("3", "1", "1");
    // The list starts with the UTF-8 byte order mark, which must not become part of the first
    // entry.
    writeList("\xEF\xBB\xBF"
              "王小明\n");
    const Outcome o = run({dir, "一等奖"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, "王小明\r\n");
    EXPECT_EQ(read("进度.a"), G("王小明\r\n"));
}

TEST_F(DrawCommandTest, APoolRunningEmptyEndsTheBatchWithItsMessage) {
    writeSettings();
    writeList(G("张三\r\n"));
    const Outcome o = run({dir, "一等奖"});
    // Two were asked for and one was left: the batch still counts as a success, and the message
    // goes to standard error beside the winner.
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, "张三    \r\n");
    EXPECT_EQ(o.err, "参与抽奖名单已经抽取完毕！\n");
}

TEST_F(DrawCommandTest, BadArgumentsGiveTheUsage) {
    // Seeds must be whole numbers that fit a signed 32-bit integer: 2147483648 is one too large,
    // and "12x" has text after its digits. Wrong usage exits with 2, which sets it apart from a
    // refused draw with 1.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {dir},
        {dir, "一等奖", "extra"},
        {dir, "一等奖", "--seed"},
        {dir, "一等奖", "--seed", "abc"},
        {dir, "一等奖", "--seed", "12x"},
        {dir, "一等奖", "--seed", "2147483648"},
        {dir, "一等奖", "--seed", ""},
        {dir, "一等奖", "--resume", "--resume"},
        {dir, "一等奖", "--fast"},
        {"", "一等奖"},
    };
    for (const auto& args : cases) {
        const Outcome o = run(args);
        EXPECT_EQ(o.exitCode, 2) << args.size();
        EXPECT_TRUE(o.err.starts_with("usage: quorvane-draw")) << o.err;
    }
}

TEST_F(DrawCommandTest, HelpPrintsTheUsageToStandardOutput) {
    for (const char* flag : {"--help", "-h"}) {
        const Outcome o = run({flag});
        EXPECT_EQ(o.exitCode, 0) << flag;
        EXPECT_TRUE(o.out.starts_with("usage: quorvane-draw")) << o.out;
        for (const char* option : {"--resume", "--seed", "--verify", "--help"}) {
            EXPECT_NE(o.out.find(option), std::string::npos) << option;
        }
        EXPECT_EQ(o.err, "");
    }
}

// Every option the usage names is in the manual page.
TEST_F(DrawCommandTest, TheManualPageCoversEveryOptionOfTheUsage) {
    const Outcome o = run({"--help"});
    std::ifstream page(QUORVANE_SOURCE_DIR "/packaging/quorvane-draw.1");
    const std::string manual((std::istreambuf_iterator<char>(page)), {});
    // A page that cannot be opened reads as an empty text, so this stops the test before the
    // search.
    ASSERT_FALSE(manual.empty());
    std::size_t options = 0;
    // An option is taken from the dash after a space up to the next space, bracket or line end.
    // Thus " --seed " gives "--seed", which is looked up in the page as "\-\-seed".
    for (std::size_t at = o.out.find(" -"); at != std::string::npos;
         at = o.out.find(" -", at + 1)) {
        const std::size_t end = o.out.find_first_of(" ]\n", at + 1);
        std::string option = o.out.substr(at + 1, end - at - 1);
        // The page is troff: a dash in an option is written "\-".
        std::string written;
        for (const char c : option) {
            written += c == '-' ? std::string("\\-") : std::string(1, c);
        }
        EXPECT_NE(manual.find(written), std::string::npos) << option;
        ++options;
    }
    // Guards against a change in the usage's layout that would leave the loop with little or
    // nothing to check.
    EXPECT_GE(options, 4u);
}

} // namespace
