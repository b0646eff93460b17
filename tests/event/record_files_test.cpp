/*
 * Runs the record keeper through a draw's life on real files: saving results, progress and eight
 * counts after each cycle, reading them back to resume, and closing down with or without the
 * progress. Results and progress are separate text files, while the counts live in the [jindu]
 * section of the settings file, so many tests check all three together. A second fixture starts
 * from a saved draw to cover the exit, which also enciphers the settings and files a copy of the
 * results. The remaining tests cover failure messages and dated file names.
 */
#include "event/record_files.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/settings_cipher.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace {

using platform::gbk;
using testing_support::TempDir;

class RecordFilesTest : public ::testing::Test {
  protected:
    std::string read(const std::string& utf8Name) {
        return platform::readFile(dir.file(utf8Name)).value_or("<missing>");
    }

    // Members are built in declaration order, so the directory must come first: both objects below
    // take their paths from it.
    TempDir dir;
    settings::SettingsFile settingsFile{dir.file("peizhi.a")};
    event::RecordFiles records{dir.path(), settingsFile};
};

TEST_F(RecordFilesTest, ResultsAreWrittenWhole) {
    const std::string results = gbk("张三  ------  一等奖\r\n李四  ------  一等奖\r\n");
    ASSERT_TRUE(platform::writeFile(dir.file("抽奖结果.txt"), "an older and longer text\r\n"));
    records.writeResults(results);
    // Spelled out as GBK bytes, two for each Chinese character, so this check doesn't depend on
    // the gbk() call that made the input.
    EXPECT_EQ(read("抽奖结果.txt"), "\xd5\xc5\xc8\xfd  ------  \xd2\xbb\xb5\xc8\xbd\xb1\r\n"
                                    "\xc0\xee\xcb\xc4  ------  \xd2\xbb\xb5\xc8\xbd\xb1\r\n");
    records.writeResults("");
    EXPECT_EQ(read("抽奖结果.txt"), "");
}

TEST_F(RecordFilesTest, ACycleWritesResultsProgressAndTheEightCountsInOrder) {
    ASSERT_TRUE(platform::writeFile(dir.file("peizhi.a"), gbk("[zbt]\r\n界面大小=窗口\r\n")));
    const std::string results = gbk("张三  ------  一等奖\r\n李四  ------  一等奖\r\n");
    // Counts map by position to keys numbered from 1: index 1 gives 计数2=2 and index 7 gives
    // 计数8=11. Zeros are written too, and the existing [zbt] section must survive ahead of the new
    // one.
    records.writeCycle(results, gbk("张三\r\n李四\r\n"), {0, 2, 0, 0, 0, 0, 0, 11}, {});
    EXPECT_EQ(read("抽奖结果.txt"), results);
    EXPECT_EQ(read("进度.a"), "\xd5\xc5\xc8\xfd\r\n\xc0\xee\xcb\xc4\r\n");
    EXPECT_EQ(read("peizhi.a"),
              gbk("[zbt]\r\n界面大小=窗口\r\n[jindu]\r\n计数1=0\r\n计数2=2\r\n计数3=0\r\n"
                  "计数4=0\r\n计数5=0\r\n计数6=0\r\n计数7=0\r\n计数8=11\r\n"));

    // A second cycle must update the section in place: 计数2 goes from 2 to 3, with no second
    // [jindu] and no repeated keys.
    records.writeCycle(results, gbk("张三\r\n李四\r\n王五\r\n"), {0, 3, 0, 0, 0, 0, 0, 11}, {});
    EXPECT_EQ(read("进度.a"), gbk("张三\r\n李四\r\n王五\r\n"));
    EXPECT_EQ(read("peizhi.a"),
              gbk("[zbt]\r\n界面大小=窗口\r\n[jindu]\r\n计数1=0\r\n计数2=3\r\n计数3=0\r\n"
                  "计数4=0\r\n计数5=0\r\n计数6=0\r\n计数7=0\r\n计数8=11\r\n"));
}

TEST_F(RecordFilesTest, ProgressExistsFollowsTheFile) {
    EXPECT_FALSE(records.progressExists());
    // Even an empty progress text creates the file, since it is the file's existence and not its
    // content that progressExists reports.
    records.writeCycle("", "", {}, {});
    EXPECT_TRUE(records.progressExists());
    EXPECT_EQ(read("进度.a"), "");
    ASSERT_TRUE(platform::removeFile(records.progressPath()));
    EXPECT_FALSE(records.progressExists());
}

TEST_F(RecordFilesTest, ResumeReadsBothFilesWholeAndTheCounters) {
    const std::string results = gbk("张三  ------  一等奖\r\n（李四---放弃领奖）\r\n");
    const std::string progress = gbk("张三\r\n李四\r\n");
    ASSERT_TRUE(platform::writeFile(dir.file("抽奖结果.txt"), results));
    ASSERT_TRUE(platform::writeFile(dir.file("进度.a"), progress));
    ASSERT_TRUE(platform::writeFile(dir.file("peizhi.a"),
                                    gbk("[jindu]\r\n计数1=1\r\n计数2=３\r\n计数3=x\r\n"
                                        "计数4=2.9\r\n计数8=-1\r\n")));
    const event::ResumeData data = records.readResume();
    EXPECT_EQ(data.results, results);
    EXPECT_EQ(data.progress, progress);
    // Damaged counts don't stop a resume. The full-width ３ reads as 3, x as 0 and 2.9 as 2, the
    // absent keys 5 to 7 give 0, and -1 is kept as it is.
    EXPECT_EQ(data.drawnCounts, (std::array<int, 8>{1, 3, 0, 2, 0, 0, 0, -1}));
}

TEST_F(RecordFilesTest, ResumeWithoutFilesGivesEmptyTexts) {
    const event::ResumeData data = records.readResume();
    EXPECT_EQ(data.results, "");
    EXPECT_EQ(data.progress, "");
    EXPECT_EQ(data.drawnCounts, (std::array<int, 8>{}));
}

TEST_F(RecordFilesTest, ACycleThatCannotBeWrittenWholeWritesNothing) {
    ASSERT_TRUE(platform::writeFile(dir.file("peizhi.a"), gbk("[jindu]\r\n计数1=4\r\n")));
    // Only the record folder is missing here; the settings file sits in a directory that exists. A
    // commit that wrote its parts independently would therefore still change the counts.
    event::RecordFiles nowhere(dir.file("missing"), settingsFile);
    nowhere.writeResults("x");
    const core::SaveResult cycle = nowhere.writeCycle("x", "y", {5, 0, 0, 0, 0, 0, 0, 0}, {});
    EXPECT_FALSE(cycle.saved);
    EXPECT_EQ(platform::utf8(cycle.reason),
              "本次抽出的中奖者没有保存：文件夹已不存在。\r\n\r\n所有记录文件都保持原样，就像"
              "这一步没有发生过。请腾出磁盘空间或检查文件夹的权限后再试一次。");
    EXPECT_FALSE(nowhere.saveAtExit(true, "y", {}, "").saved);
    EXPECT_FALSE(nowhere.writeForfeit("x", "y", "z").saved);
    EXPECT_FALSE(platform::fileExists(nowhere.resultsPath()));
    EXPECT_FALSE(nowhere.progressExists());
    // Still 4 and not the 5 passed to writeCycle: the counts must not move ahead of results and
    // progress that failed to save.
    EXPECT_EQ(settingsFile.readValue("jindu", "计数1"), "4");
    // What could not be saved is not in the log the next commit writes.
    EXPECT_EQ(nowhere.auditLog().batchCount(), 0u);
    EXPECT_EQ(nowhere.auditLog().text(), "");
}

// The operator hears why a write failed, in their own words.
TEST(WriteFailureReason, NamesTheCommonCauses) {
    const struct {
        int error;
        const char* reason;
    } cases[] = {{ENOSPC, "磁盘已满"},
                 {EDQUOT, "磁盘已满"},
                 {EROFS, "磁盘是只读的"},
                 {EACCES, "没有写入这个文件夹的权限"},
                 {EIO, "磁盘读写出错"}};
    for (const auto& c : cases) {
        // The error number is streamed so that a failure shows which table entry broke.
        EXPECT_EQ(platform::writeFailureReason(c.error), c.reason) << c.error;
    }
}

// Starts each exit test from a saved draw whose progress holds one winner and whose 计数2 is 1. The
// tests pass two winners or other new values, so a saved exit and a discarded one leave different
// files.
class ExitRecordsTest : public RecordFilesTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::writeFile(dir.file("peizhi.a"),
                                        gbk("[zbt]\r\n界面大小=全屏\r\n[jindu]\r\n计数2=1\r\n")));
        ASSERT_TRUE(platform::writeFile(dir.file("抽奖结果.txt"), results));
        ASSERT_TRUE(platform::writeFile(dir.file("进度.a"), gbk("张三\r\n")));
    }
    // The settings file must be enciphered; its plain text, deciphered.
    std::string settingsText() {
        // Deciphered text that comes back empty counts as a failure. The result is GBK and is
        // converted to UTF-8, so tests can compare it with plain literals.
        const std::string plain =
            settings::decipherSettings(read("peizhi.a"), settings::cipherPassPhrase());
        EXPECT_FALSE(plain.empty());
        return platform::utf8(plain);
    }
    const std::string results = gbk("张三  ------  一等奖\r\n李四  ------  一等奖\r\n");
};

TEST_F(ExitRecordsTest, KeepingTheProgressSavesItWithTheCountsAndCopiesTheResults) {
    records.saveAtExit(true, gbk("张三\r\n李四\r\n"), {0, 2, 0, 0, 0, 0, 0, 0}, "h.txt");
    EXPECT_EQ(read("进度.a"), gbk("张三\r\n李四\r\n"));
    // The results text isn't passed to saveAtExit, so this copy has to come from the results file
    // that SetUp wrote.
    EXPECT_EQ(read("历史抽奖记录/h.txt"), results);
    EXPECT_NE(settingsText().find("计数2=2\r\n"), std::string::npos);
    EXPECT_TRUE(platform::isHidden(dir.file("peizhi.a")));
}

TEST_F(ExitRecordsTest, NotKeepingItDeletesTheProgressAndLeavesTheCounts) {
    // With false, the progress and counts passed in are ignored: 计数2 stays at 1 rather than
    // becoming 2. The history copy is still made.
    records.saveAtExit(false, gbk("张三\r\n李四\r\n"), {0, 2, 0, 0, 0, 0, 0, 0}, "h.txt");
    EXPECT_FALSE(records.progressExists());
    EXPECT_EQ(read("历史抽奖记录/h.txt"), results);
    EXPECT_EQ(settingsText(), "[zbt]\r\n界面大小=全屏\r\n[jindu]\r\n计数2=1\r\n");
}

// A file where the history directory belongs: the exit saves the rest, and no half-done
// commit is left to block the next one.
TEST_F(ExitRecordsTest, AHistoryDirectoryThatCannotExistBlocksNothing) {
    ASSERT_TRUE(platform::writeFile(dir.file("历史抽奖记录"), "not a directory"));
    records.saveAtExit(true, gbk("张三\r\n李四\r\n"), {0, 2, 0, 0, 0, 0, 0, 0}, "h.txt");
    EXPECT_EQ(read("进度.a"), gbk("张三\r\n李四\r\n"));
    EXPECT_FALSE(platform::fileExists(dir.file(".quorvane-commit")));
    records.writeCycle(results, gbk("王五\r\n"), {0, 1, 0, 0, 0, 0, 0, 0}, {});
    EXPECT_EQ(read("进度.a"), gbk("王五\r\n"));
}

TEST_F(ExitRecordsTest, NoHistoryNameMakesOnlyTheDirectory) {
    // An empty name means no copy, but the history directory must still be created.
    records.saveAtExit(true, gbk("张三\r\n"), {0, 1, 0, 0, 0, 0, 0, 0}, "");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("历史抽奖记录")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("历史抽奖记录")));
}

// Zero units are dropped only from the end, up to the first one that isn't zero. So 10:05:00 loses
// its seconds and 10:00:00 its minutes too, while 10:00:07 keeps 0分 because the seconds follow it.
// Midnight exactly leaves just the date, yet 0:30:00 keeps 0时. Months, days and times aren't
// padded with zeros.
TEST(HistoryFileName, DropsTheTimeFromTheEndWhereItIsZero) {
    struct Case {
        int year, month, day, hour, minute, second;
        std::string expected;
    };
    const Case cases[] = {
        {2020, 3, 8, 19, 5, 7, "2020年3月8日19时5分7秒抽奖结果.txt"},
        {2021, 1, 1, 10, 0, 0, "2021年1月1日10时抽奖结果.txt"},
        {2021, 1, 1, 0, 0, 0, "2021年1月1日抽奖结果.txt"},
        {2021, 1, 1, 10, 5, 0, "2021年1月1日10时5分抽奖结果.txt"},
        {2021, 1, 1, 10, 0, 7, "2021年1月1日10时0分7秒抽奖结果.txt"},
        {2021, 12, 31, 0, 0, 1, "2021年12月31日0时0分1秒抽奖结果.txt"},
        {2021, 12, 31, 0, 30, 0, "2021年12月31日0时30分抽奖结果.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(event::historyFileName(c.year, c.month, c.day, c.hour, c.minute, c.second),
                  c.expected);
    }
}

} // namespace
