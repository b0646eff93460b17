// Runs the headless draw command on real run directories.
#include "event/audit_log.h"
#include "platform/crypto.h"
#include "platform/exclusive_file.h"
#include "platform/files.h"
#include "settings/settings_cipher.h"
#include "settings/settings_file.h"
#include "tests/core/fakes.h"
#include "tests/tools/command_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using coretest::G;
using coretest::U;

struct Outcome {
    int exitCode = -1;
    std::string out; // UTF-8: the winners, each batch's text ending with a line end
    std::string code; // the press's line after them, "第 N 批 · 校验码 …", without its line end
    std::string err; // UTF-8
};

// Each test works in a directory of its own. The run directory lies one level below root, so
// sheets and second runs can be put beside it and still go with the one remove_all at the end.
class DrawCommandTest : public ::testing::Test {
  protected:
    DrawCommandTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests running at the same time apart. The
        // directory is removed first in case an earlier process with the same id left one behind.
        root = fs::temp_directory_path() /
               ("quorvane-draw-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        dir = (root / "run").string();
        fs::create_directories(dir);
    }
    ~DrawCommandTest() override { fs::remove_all(root); }

    std::string path(const char* name) const { return platform::joinPath(dir, name); }
    // The marker keeps a file that is not there apart from an empty one, so a test can check for
    // absence with a plain comparison.
    std::string read(const char* name) const {
        return platform::readFile(path(name)).value_or("<missing>");
    }

    // 一等奖: quota 3, two per press, two columns. The other levels are unused.
    void writeSettings(const char* quota = "3", const char* perDraw = "2",
                       const char* columns = "2") {
        // Kept in a member because the enciphering test needs these exact bytes twice: to encipher
        // them, and to compare them with the start of the file after the draw.
        settingsText = G(std::string("[zbt]\r\n界面大小=全屏\r\n一等奖=一等奖\r\n一等奖人数=") +
                         quota + "\r\n特等奖一次抽取人数=1\r\n一等奖一次抽取人数=" + perDraw +
                         "\r\n列1=1\r\n列2=" + columns + "\r\n");
        ASSERT_TRUE(platform::writeFile(path("peizhi.a"), settingsText));
    }
    // Takes raw bytes, so each test picks the encoding itself: GBK through G, plain ASCII, or
    // UTF-8 with a byte order mark.
    void writeList(const std::string& bytes) {
        ASSERT_TRUE(platform::writeFile(path("抽奖号码库.txt"), bytes));
    }
    void setUpRun() {
        writeSettings();
        // Five entries against a quota of three, so with this setup it is the quota that ends the
        // draw and not the pool.
        writeList(G("张三\r\n李四\r\n王五\r\n赵六\r\n钱七\r\n"));
    }

    // `environment`: assignments put before the command, e.g. "LD_PRELOAD=…"; `input`: its
    // standard input.
    Outcome run(const std::vector<std::string>& args, const std::string& environment = {},
                const std::string& input = {}) const {
        const testtools::CommandOutcome ran =
            testtools::runCommand(QUORVANE_DRAW_COMMAND, args, root, environment, input);
        Outcome outcome{ran.exitCode, ran.out, {}, ran.err};
        // The last line: "第 N 批 · 校验码 …".
        const std::size_t codeAt = outcome.out.rfind(" · 校验码 ");
        // When no line end comes before the code, rfind gives npos and adding 1 wraps it to 0, the
        // start of the output. A missing code keeps npos and is caught by the next test.
        const std::size_t lineStart =
            codeAt == std::string::npos ? codeAt : outcome.out.rfind('\n', codeAt) + 1;
        // The line is split off only when it closes the output and begins with the expected word,
        // whose four bytes are three of UTF-8 and a blank. Anything else stays in out, where a
        // comparison will show it.
        if (codeAt != std::string::npos && outcome.out.ends_with('\n') &&
            outcome.out.compare(lineStart, 4, "第 ") == 0) {
            outcome.code = outcome.out.substr(lineStart, outcome.out.size() - lineStart - 1);
            outcome.out.resize(lineStart);
        }
        return outcome;
    }

    // Levels count from 1 and 一等奖 is level 2, so its counter is 计数2. The default tells a counter
    // that was never written from one that is 0.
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
        // A last line without a line end is still returned. After a final CR LF, pos equals the
        // size and the loop stops, so "A\r\nB\r\n" gives two lines and no empty third.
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
    // Six bytes come off besides the first name: four for the gap and two for CR LF. With names of
    // 6 bytes the output is 18 long, and the second name is the 6 bytes from position 10.
    const std::string second = o.out.substr(gap + 4, o.out.size() - gap - 6);
    EXPECT_NE(first, second);

    EXPECT_EQ(U(read("抽奖结果.txt")),
              first + "  ------  一等奖\r\n" + second + "  ------  一等奖\r\n");
    EXPECT_EQ(U(read("进度.a")), first + "\r\n" + second + "\r\n");
    // The level drawn counts both winners; the unused first level is written as 0, not left out.
    EXPECT_EQ(counter(2), "2");
    EXPECT_EQ(counter(1), "0");
    // Found plain, left plain.
    EXPECT_EQ(U(settings::SettingsFile(path("peizhi.a")).readValue("zbt", "界面大小")), "全屏");
}

// A negative seed also shows that the option takes a sign.
TEST_F(DrawCommandTest, TheSeedReplaysTheDrawExactly) {
    setUpRun();
    const std::string list = read("抽奖号码库.txt");
    const Outcome a = run({dir, "一等奖", "--seed", "-123456"});
    const std::string resultsA = read("抽奖结果.txt");
    // Back to the same state, then the same seed again.
    ASSERT_TRUE(platform::removeFile(path("抽奖结果.txt")));
    ASSERT_TRUE(platform::removeFile(path("进度.a")));
    // The counters are stored in the settings file too, so writing it anew takes them back along
    // with the two records removed above.
    writeSettings();
    const Outcome b = run({dir, "一等奖", "--seed", "-123456"});
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(resultsA, read("抽奖结果.txt"));
}

TEST_F(DrawCommandTest, TheSeedIsTheGeneratorsState) {
    writeSettings("10", "1", "1");
    // The list ends its lines with a bare LF while the output uses CR LF. One winner in one column
    // prints no gap, so the whole output can be compared.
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

    // The seed is that of the first press on purpose: if the resumed pool still held the first two
    // winners, the same seed would pick them again.
    const Outcome o = run({dir, "一等奖", "--resume", "--seed", "1"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // Quota 3: the second press stops after one winner, who is not drawn twice.
    const std::vector<std::string> progress = lines(U(read("进度.a")));
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[0], firstTwo[0]);
    EXPECT_EQ(progress[1], firstTwo[1]);
    EXPECT_NE(progress[2], firstTwo[0]);
    EXPECT_NE(progress[2], firstTwo[1]);
    // A lone winner in a row of two columns keeps the four blanks that follow the first column.
    EXPECT_EQ(o.out, progress[2] + "    \r\n");
    EXPECT_EQ(lines(U(read("抽奖结果.txt"))).size(), 3u);
    EXPECT_EQ(counter(2), "3");

    const std::string results = read("抽奖结果.txt");
    // With three of three drawn the press is refused. The results are compared with the copy taken
    // before it, to show that a refusal appends nothing.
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
    // Two, though two presses were made: had the second run counted the first one's winners, it
    // would have stopped at the quota with three lines.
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
    // Read as plain text, the file yields no value, which shows that the command did not leave it
    // deciphered.
    EXPECT_EQ(settings::SettingsFile(path("peizhi.a")).readValue("zbt", "界面大小"), "");
    const std::string plain = settings::decipherSettings(stored, settings::cipherPassPhrase());
    // The original text must still stand unchanged at the start, with the counters written behind
    // it.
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
    // The same bytes as before: the command neither repaired nor enciphered what it could not
    // read. The missing progress file shows that it stopped before drawing.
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
    // The cases share one directory, so a record written by one of them would also fail the file
    // checks of those after it.
    for (const Case& c : cases) {
        writeSettings(c.quota);
        writeList(c.list);
        const Outcome o = run({dir, c.level});
        EXPECT_EQ(o.exitCode, 1) << c.level;
        EXPECT_EQ(o.err, c.message) << c.level;
        EXPECT_EQ(o.out, "");
        EXPECT_FALSE(platform::fileExists(path("进度.a")));
        EXPECT_FALSE(platform::fileExists(path("抽奖结果.txt")));
    }
}

TEST_F(DrawCommandTest, ALockedListGivesAnEmptyPool) {
    setUpRun();
    // The command runs as a process of its own, so this handle makes the list another process's.
    // It has to stay in scope until the run has returned.
    auto held = platform::ExclusiveFile::open(path("抽奖号码库.txt"));
    ASSERT_TRUE(held);
    const Outcome o = run({dir, "一等奖"});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "没有抽奖数据 或 抽奖名单已经抽完！\n");
}

TEST_F(DrawCommandTest, AUtf8ListIsReadAsText) {
    writeSettings("3", "1", "1");
    writeList("\xEF\xBB\xBF"
              "王小明\n");
    const Outcome o = run({dir, "一等奖"});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.out, "王小明\r\n");
    // The records are GBK whatever the list's encoding was, and the byte order mark reaches
    // neither the output nor the progress file.
    EXPECT_EQ(read("进度.a"), G("王小明\r\n"));
}

TEST_F(DrawCommandTest, APoolRunningEmptyEndsTheBatchWithItsMessage) {
    writeSettings();
    writeList(G("张三\r\n"));
    const Outcome o = run({dir, "一等奖"});
    // One entry for a press of two: the winner counts, so the exit code is 0 even though the
    // message goes to standard error. A press that draws nobody exits with 1.
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, "张三    \r\n");
    EXPECT_EQ(o.err, "参与抽奖名单已经抽取完毕！\n");
}

TEST_F(DrawCommandTest, BadArgumentsGiveTheUsage) {
    // The seed must be a whole number with nothing after it, and 2147483648 is one more than a
    // signed 32-bit integer holds. The last case is an empty directory name.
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
        // Exit code 2 keeps a mistyped command apart from a draw that was refused, which gives 1.
        EXPECT_EQ(o.exitCode, 2) << args.size();
        EXPECT_TRUE(o.err.starts_with("usage: quorvane-draw")) << o.err;
    }
}

TEST_F(DrawCommandTest, HelpPrintsTheUsageToStandardOutput) {
    for (const char* flag : {"--help", "-h"}) {
        // Help that was asked for goes to standard output with exit code 0, whereas the same usage
        // after bad arguments goes to standard error.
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
    // A page that cannot be opened reads as an empty string, so a wrong path fails here and not
    // once for every option.
    ASSERT_FALSE(manual.empty());
    std::size_t options = 0;
    // Requiring a blank before the dash skips the one inside quorvane-draw. Searching on from at +
    // 1 finds the next option.
    for (std::size_t at = o.out.find(" -"); at != std::string::npos;
         at = o.out.find(" -", at + 1)) {
        const std::size_t end = o.out.find_first_of(" ]\n", at + 1);
        std::string option = o.out.substr(at + 1, end - at - 1);
        // The page is troff: a dash in an option is written "\-".
        std::string written;
        for (const char c : option) {
            // Every dash is escaped, so "--seed" is looked up as "\-\-seed".
            written += c == '-' ? std::string("\\-") : std::string(1, c);
        }
        EXPECT_NE(manual.find(written), std::string::npos) << option;
        ++options;
    }
    // Without a lower bound the test would pass on a usage text in which the search finds no
    // option at all.
    EXPECT_GE(options, 4u);
}

// The line that ends a press is its 校验码: the first sixteen digits of its audit record's hash.
std::string lastBatchCode(const std::string& log) {
    // Searches from the end, so after several presses it is the latest batch that counts. The log
    // must already hold a batch record.
    const std::size_t at = log.rfind("\"type\":\"batch\"");
    const std::size_t start =
        log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    // The hash covers the record's line without its line end; including the LF would give a
    // different code.
    return event::pressCodeOf(
        platform::sha256Hex(std::string_view(log).substr(start, log.find('\n', at) - start)));
}

// A press prints its code; the check passes a draw of random seeds and names the verdict first,
// and never passes a batch whose seed was typed in by hand, even one that replays exactly.
TEST_F(DrawCommandTest, EachPressPrintsItsCodeAndAHandSeedNeverPasses) {
    setUpRun();
    const Outcome press = run({dir, "一等奖"});
    ASSERT_EQ(press.exitCode, 0) << press.err;
    EXPECT_EQ(press.code, "第 1 批 · 校验码 " + lastBatchCode(read("抽奖审计.jsonl")));
    // Sixteen digits in groups of four with three dashes make 19 characters.
    EXPECT_EQ(lastBatchCode(read("抽奖审计.jsonl")).size(),
              std::string("XXXX-XXXX-XXXX-XXXX").size());
    EXPECT_NE(read("抽奖审计.jsonl").find("\"seedBy\":\"random\""), std::string::npos);
    // Checked before the second press, so the refusal further down can be put down to the batch
    // with the typed seed alone.
    const Outcome passed = run({"--verify", dir});
    EXPECT_EQ(passed.exitCode, 0) << passed.out;
    EXPECT_TRUE(passed.out.starts_with("通过：1 批中奖者")) << passed.out;
    EXPECT_NE(passed.out.find("（系统随机）  校验码 " + lastBatchCode(read("抽奖审计.jsonl"))),
              std::string::npos)
        << passed.out;

    const Outcome byHand = run({dir, "一等奖", "--resume", "--seed", "7"});
    ASSERT_EQ(byHand.exitCode, 0) << byHand.err;
    EXPECT_NE(read("抽奖审计.jsonl").find("\"seedBy\":\"hand\""), std::string::npos);
    const Outcome refused = run({"--verify", dir});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.out.starts_with("不通过：抽奖审计.jsonl 第 ")) << refused.out;
    EXPECT_NE(refused.out.find("的种子是手工给定的（--seed）"), std::string::npos) << refused.out;
}

// With every clock of the process stopped at the same instant, two fresh events on the same list
// still draw different winners: the seed comes from the system's random source.
TEST_F(DrawCommandTest, FreshEventsDrawDifferentWinnersWithEveryClockStopped) {
    // Eight ordered picks out of a thousand make a chance match between two independent draws
    // about 1 in 10 to the 24th, so equal output would mean equal seeds.
    writeSettings("10", "8", "8");
    std::string list;
    for (int i = 1; i <= 1000; ++i) {
        list += "P" + std::to_string(i) + "\r\n";
    }
    writeList(list);
    const std::string second = (root / "second").string();
    // Copied before any draw, so both events start from identical files.
    fs::copy(dir, second);
    // The sanitizer options matter when the command is built with AddressSanitizer: its runtime
    // otherwise objects to a library preloaded ahead of it, and the leak check is switched off.
    const std::string frozen = "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 LD_PRELOAD=" +
                               testtools::shellQuoted(QUORVANE_FROZEN_CLOCK);
    const Outcome a = run({dir, "一等奖"}, frozen);
    const Outcome b = run({second, "一等奖"}, frozen);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    // run has already moved each press's code out of this text, so what differs here is the
    // winners and not just the codes.
    EXPECT_NE(a.out, b.out);
    // The clocks did stand still: both logs carry the same times.
    const auto times = [](const std::string& log) {
        std::string all;
        for (std::size_t at = log.find("\"time\":"); at != std::string::npos;
             at = log.find("\"time\":", at + 1)) {
            // Takes 34 bytes from each key: seven for the key with its quotes and colon, the other
            // 27 from the value.
            all += log.substr(at, 34);
        }
        return all;
    };
    const std::string logB =
        platform::readFile(platform::joinPath(second, "抽奖审计.jsonl")).value();
    // Two logs without a single time would also compare equal, so the comparison needs this check
    // first.
    EXPECT_FALSE(times(logB).empty());
    EXPECT_EQ(times(read("抽奖审计.jsonl")), times(logB));
}

// 公证模式: the notary's sheet committed to beforehand, a code per press; the check with the sheet
// passes, and fails with another sheet or after a press drawn with a code not on it.
TEST_F(DrawCommandTest, ANotarisedEventPassesWithItsSheetAndFailsWithAnotherOrAWrongCode) {
    // The sheet lies in root and not in the run directory, because that directory is emptied
    // halfway through the test while the sheet is used to the end.
    const std::string sheetPath = (root / "sheet.txt").string();
    const std::string sheet = "掷骰子 2026-12-15\n31415926\n27182818\n16180339\n";
    ASSERT_TRUE(platform::writeFile(sheetPath, sheet));
    const Outcome commitment = run({"--commit", sheetPath});
    ASSERT_EQ(commitment.exitCode, 0) << commitment.err;
    EXPECT_EQ(commitment.out, platform::sha256Hex(sheet) + "\n");

    // Writes an event bound to the sheet by its hash. Fifty entries and a quota of nine leave room
    // for all the presses below: three batches of two make six, so even the fifth press can begin.
    const auto notarised = [&](const std::string& run) {
        settingsText = G("[zbt]\r\n界面大小=全屏\r\n一等奖=一等奖\r\n一等奖人数=9\r\n"
                         "一等奖一次抽取人数=2\r\n[gongzheng]\r\n公证承诺=") +
                       platform::sha256Hex(sheet) + "\r\n";
        ASSERT_TRUE(platform::writeFile(platform::joinPath(run, "peizhi.a"), settingsText));
        std::string list;
        for (int i = 1; i <= 50; ++i) {
            list += "N" + std::to_string(i) + "\r\n";
        }
        ASSERT_TRUE(platform::writeFile(platform::joinPath(run, "抽奖号码库.txt"), list));
    };
    notarised(dir);
    // A notarised event drawn without --notary is refused before any result is written.
    const Outcome noCode = run({dir, "一等奖"});
    EXPECT_EQ(noCode.exitCode, 1);
    EXPECT_NE(noCode.err.find("公证模式"), std::string::npos) << noCode.err;
    EXPECT_EQ(read("抽奖结果.txt"), "<missing>");

    // The second press is called off (no code): its number and its line of the sheet are used
    // up, and the next press takes the third code.
    for (const char* code : {"31415926", "", "16180339", "27182818"}) {
        // An empty code sends no input at all, which calls the press off with exit code 1. Presses
        // 1, 3 and 4 get a code and succeed, although the one typed for press 4 is wrong.
        const Outcome press = run({dir, "一等奖", "--resume", "--notary"}, {},
                                  std::string(code) + (*code != 0 ? "\n" : ""));
        ASSERT_EQ(press.exitCode, *code != 0 ? 0 : 1) << press.err;
    }
    const Outcome thirdErr = run({dir, "一等奖", "--resume", "--notary"}, {}, "x\n");
    EXPECT_EQ(thirdErr.exitCode, 1);
    EXPECT_NE(thirdErr.err.find("第 5 次抽取 · 停止时刻 "), std::string::npos) << thirdErr.err;
    // The command is given the sheet's hash and not the sheet, so it asks for a fifth code
    // although the sheet lists three.
    EXPECT_NE(thirdErr.err.find("请输入公证码表上的第 5 个公证码"), std::string::npos);
    const std::string log = read("抽奖审计.jsonl");
    const auto count = [&](const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = log.find(part); at != std::string::npos;
             at = log.find(part, at + 1)) {
            ++n;
        }
        return n;
    };
    // Every press was on the disk before its code was read; the two without one called off.
    EXPECT_EQ(count("\"type\":\"press\""), 5u);
    EXPECT_EQ(count("\"type\":\"cancel\""), 2u);
    // The called-off press 2's code typed for press 4: the sheet says otherwise.
    const Outcome reused = run({"--verify", dir, "--notary", sheetPath});
    EXPECT_EQ(reused.exitCode, 1);
    EXPECT_NE(reused.out.find("的公证码 27182818 不是公证码表上的第 4 个"), std::string::npos)
        << reused.out;
    EXPECT_NE(reused.out.find("第 2 批  一等奖  【作废】取消"), std::string::npos) << reused.out;

    // Starts the event over in an empty directory, so that the numbering of presses begins at 1
    // again and the sheet's first code fits.
    fs::remove_all(dir);
    fs::create_directories(dir);
    notarised(dir);
    for (const char* code : {"31415926", "", "16180339"}) {
        // The empty code arrives here as a bare line end, where the first event had no input at
        // all; both call the press off.
        const Outcome press =
            run({dir, "一等奖", "--resume", "--notary"}, {}, std::string(code) + "\n");
        ASSERT_EQ(press.exitCode, *code != 0 ? 0 : 1) << press.err;
    }
    // Press 1 takes the sheet's first code and press 3 its third; press 2 is called off. The check
    // therefore passes two batches and lists one press as void.
    const Outcome withSheet = run({"--verify", dir, "--notary", sheetPath});
    EXPECT_EQ(withSheet.exitCode, 0) << withSheet.out;
    EXPECT_TRUE(withSheet.out.starts_with("通过：2 批")) << withSheet.out;
    EXPECT_NE(withSheet.out.find("另有 1 次抽取没有结果、作废"), std::string::npos)
        << withSheet.out;
    const std::string otherSheet = (root / "other.txt").string();
    // Differs from the real sheet in the last digit alone, 16180330 for 16180339, which is enough
    // to change the hash.
    ASSERT_TRUE(
        platform::writeFile(otherSheet, "掷骰子 2026-12-15\n31415926\n27182818\n16180330\n"));
    const Outcome changed = run({"--verify", dir, "--notary", otherSheet});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_TRUE(changed.out.starts_with("不通过：")) << changed.out;
    EXPECT_NE(changed.out.find("与公证承诺不符"), std::string::npos) << changed.out;

    const std::string wrong = (root / "wrong").string();
    fs::create_directories(wrong);
    notarised(wrong);
    ASSERT_EQ(run({wrong, "一等奖", "--notary"}, {}, "31415926\n").exitCode, 0);
    // The press itself succeeds with a code that is not on the sheet, as nothing at that point can
    // compare the two. It comes out when the check is given the sheet.
    ASSERT_EQ(run({wrong, "一等奖", "--resume", "--notary"}, {}, "99999999\n").exitCode, 0);
    const Outcome wrongCode = run({"--verify", wrong, "--notary", sheetPath});
    EXPECT_EQ(wrongCode.exitCode, 1);
    EXPECT_NE(wrongCode.out.find("的公证码 99999999 不是公证码表上的第 2 个"), std::string::npos)
        << wrongCode.out;
}

} // namespace
