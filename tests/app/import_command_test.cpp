// Runs quorvane-draw --import on real files and run directories.
#include "platform/exclusive_file.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "tests/tools/command_run.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Outcome = testtools::CommandOutcome;

// QUORVANE_FIXTURES has to be a string literal, because it is joined to "/" at compile time; name
// is then appended as it stands.
std::string fixture(const char* name) {
    return std::string(QUORVANE_FIXTURES "/") + name;
}

// Two entries that occur in none of the expected imports, stored as GBK with CRLF line ends. A
// byte comparison with this string therefore tells an untouched list from a replaced one.
const std::string kOldList = platform::gbk("旧名单甲\r\n旧名单乙\r\n");

// GoogleTest builds a new fixture for each TEST_F, so a test starts with a folder holding the old
// list and nothing else. Within one test the folder is shared by all its runs of the command.
class ImportCommandTest : public ::testing::Test {
  protected:
    ImportCommandTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together keep tests that run at the same time in different
        // processes out of each other's folders.
        root = fs::temp_directory_path() /
               ("quorvane-import-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // A process that died before its destructor ran may have left a folder under the same id.
        fs::remove_all(root);
        // The run directory lies one level below root. root itself goes to runCommand, so anything
        // placed directly in it stays out of filesInRun().
        fs::create_directories(root / "run");
        dir = (root / "run").string();
        // An ASSERT macro returns from its function, which a constructor does not allow, hence
        // EXPECT.
        EXPECT_TRUE(platform::writeFile(list(), kOldList));
    }
    ~ImportCommandTest() override { fs::remove_all(root); }

    std::string list() const { return platform::joinPath(dir, "抽奖号码库.txt"); }

    // args is taken by value, so putting --import in front changes only this copy and the cases
    // list just what follows it.
    Outcome run(std::vector<std::string> args) const {
        args.insert(args.begin(), "--import");
        return testtools::runCommand(QUORVANE_DRAW_COMMAND, args, root);
    }

    // Bare names of the top level only. directory_iterator gives no fixed order, so the names are
    // sorted by bytes: "config.ini" comes before the Chinese names, and "抽奖号码库.txt" before
    // "抽奖号码库_…" because '.' sorts below '_'.
    std::vector<std::string> filesInRun() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
    std::string dir;
};

// --dry-run: the entries the preview would import, in UTF-8, and nothing changed.
TEST_F(ImportCommandTest, ADryRunPrintsTheEntriesThePreviewWouldImport) {
    struct Case {
        const char* what;
        const char* file;
        std::vector<std::string> options;
        const char* entries;
    };
    // The second case names the columns in reverse and still expects number before name. With row
    // 4 as the title row one entry is left where the guess gives two. Sheet 1 is the hidden one,
    // so hidden sheets count in the numbering.
    const std::vector<Case> cases = {
        {"the preview's guesses: the first visible sheet, its title row, id and name",
         "标题行.xlsx",
         {},
         "00101 张三\n00102 李四\n"},
        {"columns by title, in the sheet's order",
         "标题行.xlsx",
         {"--columns", "姓名,员工编号"},
         "00101 张三\n00102 李四\n"},
        {"columns by letter", "标题行.xlsx", {"--columns", "D"}, "销售部\n研发部\n"},
        {"another title row, counted from 1",
         "标题行.xlsx",
         {"--header-row", "4", "--columns", "C"},
         "李四\n"},
        {"the hidden sheet, without a title row",
         "标题行.xlsx",
         {"--sheet", "1", "--header-row", "none"},
         "不该先看到\n"},
        {"a CSV", "来宾名单.csv", {}, "2001 钱七\n2002 𠮷田\n2003 孙八\n"},
    };
    // All cases run on the same folder, which works only because a dry run leaves it alone; the
    // last two checks of each round confirm that for the next.
    for (const Case& c : cases) {
        std::vector<std::string> args = {fixture(c.file), dir, "--dry-run"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome o = run(args);
        EXPECT_EQ(o.exitCode, 0) << c.what << ": " << o.err;
        // Standard output must hold the entries and nothing more; the summary goes to standard
        // error.
        EXPECT_EQ(o.out, c.entries) << c.what;
        EXPECT_NE(o.err.find("将导入"), std::string::npos) << c.what;
        EXPECT_EQ(platform::readFile(list()), kOldList) << c.what;
        // One name and no config.ini: a dry run does not even create the lock file.
        EXPECT_EQ(filesInRun(), std::vector<std::string>{"抽奖号码库.txt"}) << c.what;
    }
}

TEST_F(ImportCommandTest, AnImportReplacesTheListAndKeepsTheOldOne) {
    const Outcome o = run({fixture("标题行.xlsx"), dir});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // rfind(text, 0) == 0 tests for a prefix. The rest of the backup's name is left open.
    EXPECT_EQ(o.out.rfind("已导入 2 条参与者。\n原来的名单保存为 抽奖号码库_", 0), 0u) << o.out;
    EXPECT_EQ(platform::readFile(list()), platform::gbk("00101 张三\r\n00102 李四\r\n"));
    // Beside the lists, the folder's lock file, which the import held.
    const std::vector<std::string> files = filesInRun();
    // An ASSERT, because files[2] is read below.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], "config.ini");
    EXPECT_EQ(files[1], "抽奖号码库.txt");
    EXPECT_EQ(files[2].rfind("抽奖号码库_", 0), 0u);
    EXPECT_EQ(platform::readFile(platform::joinPath(dir, files[2])), kOldList);
}

// Every refusal: the stage's message on standard error, exit code 1, nothing changed but the
// folder's lock file, which the import takes first.
TEST_F(ImportCommandTest, RefusalsChangeNothing) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"an old .xls",
         {fixture("旧格式.xls"), dir},
         "另存为” Excel 工作簿（.xlsx）后再导入。\n名单没有更换。"},
        {"a hostile workbook", {fixture("敌意_远列.xlsx"), dir}, "超出了参与名单能有的大小"},
        {"a missing file", {fixture("没有这个文件.xlsx"), dir}, "无法读取文件"},
        {"no such sheet", {fixture("标题行.xlsx"), dir, "--sheet", "3"}, "没有第 3 张工作表"},
        {"no such title", {fixture("标题行.xlsx"), dir, "--columns", "工号牌"}, "没有这些列"},
        {"nothing to import",
         {fixture("标题行.xlsx"), dir, "--columns", "Z"},
         "没有可导入的参与者"},
    };
    // The folder is not reset between refusals, so a config.ini from the first run is still there
    // for the later ones.
    for (const Case& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exitCode, 1) << c.what;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.what << ": " << o.err;
        EXPECT_EQ(platform::readFile(list()), kOldList) << c.what;
        EXPECT_EQ(filesInRun(), (std::vector<std::string>{"config.ini", "抽奖号码库.txt"}))
            << c.what;
    }

    // Another program holds the list.
    {
        // This holds the list itself, not config.ini, so the refusal comes from opening the list.
        // The hold ends with the block, before the next import.
        const auto held = platform::ExclusiveFile::open(list());
        ASSERT_TRUE(held.has_value());
        const Outcome o = run({fixture("标题行.xlsx"), dir});
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.err.find("正被抽奖程序使用"), std::string::npos) << o.err;
    }
    // An event that has drawn.
    ASSERT_TRUE(platform::writeFile(platform::joinPath(dir, "进度.a"), platform::gbk("张三\r\n")));
    // One name in the progress file is enough for the event to count as begun.
    const Outcome drawn = run({fixture("标题行.xlsx"), dir});
    EXPECT_EQ(drawn.exitCode, 1);
    EXPECT_NE(drawn.err.find("本次活动已经开始抽奖"), std::string::npos) << drawn.err;
    EXPECT_EQ(platform::readFile(list()), kOldList);

    // Command lines that cannot be understood exit with 2, not 1: no directory, sheet 0 where
    // counting starts at 1, a title row that is neither number nor "none", an option without its
    // value. The progress file is still there, so 2 also shows that the arguments are judged
    // before the event.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{fixture("标题行.xlsx")},
          {fixture("标题行.xlsx"), dir, "--sheet", "0"},
          {fixture("标题行.xlsx"), dir, "--header-row", "first"},
          {fixture("标题行.xlsx"), dir, "--columns"}}) {
        EXPECT_EQ(run(bad).exitCode, 2) << bad.back();
    }
}

} // namespace
