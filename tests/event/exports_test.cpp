/*
 * Exercises the event export functions against real files in a temporary directory, reading each
 * file back to check its full contents, its absence or the reported failure.
 */
#include "event/exports.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using platform::gbk;
using testing_support::TempDir;

// An unreadable file becomes "<missing>", so an absent file can't pass for an empty one.
std::string read(const std::string& path) {
    return platform::readFile(path).value_or("<missing>");
}

TEST(ExportsTest, TheResultsTextReplacesAnOlderLongerFileWhole) {
    TempDir dir;
    // The old text is 31 bytes and the new one 22 in GBK, so a write that didn't truncate would
    // leave 9 stale bytes.
    ASSERT_TRUE(platform::writeFile(dir.file("抽奖结果.txt"), "an older and much longer text\r\n"));
    const std::string results = gbk("张三  ------  一等奖\r\n");
    const std::string path = event::exportResultsText(dir.path(), results);
    EXPECT_EQ(path, dir.file("抽奖结果.txt"));
    EXPECT_EQ(read(path), results);
    // Empty results must still leave a file, because a missing one would read as "<missing>".
    EXPECT_EQ(read(event::exportResultsText(dir.path(), "")), "");
}

TEST(ExportsTest, TheStaleNonWinnerListIsRemovedAndAMissingOneIsNoError) {
    TempDir dir;
    ASSERT_TRUE(platform::writeFile(dir.file("未中奖名单.txt"), "stale\r\n"));
    event::removeNonWinnerList(dir.path());
    EXPECT_FALSE(platform::fileExists(dir.file("未中奖名单.txt")));
    event::removeNonWinnerList(dir.path());
    EXPECT_FALSE(platform::fileExists(dir.file("未中奖名单.txt")));
}

TEST(ExportsTest, ASavedTextIsWrittenWholeOrReportedAsFailed) {
    TempDir dir;
    ASSERT_TRUE(platform::writeFile(dir.file("copy.txt"), "an older and much longer text\r\n"));
    EXPECT_TRUE(event::saveText(dir.file("copy.txt"), gbk("李四\r\n")));
    EXPECT_EQ(read(dir.file("copy.txt")), gbk("李四\r\n"));
    // The parent folder doesn't exist, so the save must return false and leave nothing behind.
    EXPECT_FALSE(event::saveText(dir.file("no such folder/copy.txt"), "x"));
    EXPECT_FALSE(platform::fileExists(dir.file("no such folder/copy.txt")));
}

} // namespace
