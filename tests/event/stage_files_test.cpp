/*
 * Checks the small files around a draw: the title file, the prize and background pictures, the
 * music and the frame log. Each test works in its own temporary folder and reads the result back
 * as bytes. Pictures and music are copied from a chosen file to a fixed name, after their folder
 * is made where they have one.
 */
#include "event/stage_files.h"
#include "platform/files.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::TempDir;

// The marker keeps a missing file apart from an empty one, which the wall's log test expects as
// "".
std::string read(const std::string& path) {
    return platform::readFile(path).value_or("<missing>");
}

TEST(StageFilesTest, TheTitleFileIsRewrittenOnlyWhenItIsThere) {
    TempDir dir;
    event::rewriteTitleFile(dir.file("cjini.txt"), "title");
    EXPECT_FALSE(platform::fileExists(dir.file("cjini.txt")));

    // The old text is longer than the new one, so a write that did not shorten the file would
    // leave a tail.
    ASSERT_TRUE(platform::writeFile(dir.file("cjini.txt"), "an older and longer title"));
    event::rewriteTitleFile(dir.file("cjini.txt"), "title");
    EXPECT_EQ(read(dir.file("cjini.txt")), "title");
}

TEST(StageFilesTest, PrizePicturesAreCopiedIntoTheirFolderAndRemoved) {
    TempDir dir;
    ASSERT_TRUE(platform::writeFile(dir.file("chosen.jpg"), "jpeg bytes"));
    EXPECT_EQ(event::prizePicture(3), "奖品图片/3.jpg");

    event::makePrizePictureDirectory(dir.path());
    event::copyPrizePicture(dir.path(), 3, dir.file("chosen.jpg"));
    EXPECT_EQ(read(dir.file("奖品图片/3.jpg")), "jpeg bytes");
    event::removePrizePicture(dir.path(), 3);
    EXPECT_FALSE(platform::fileExists(dir.file("奖品图片/3.jpg")));
    // Removal deletes the copy; the user's own file has to survive it.
    EXPECT_TRUE(platform::fileExists(dir.file("chosen.jpg")));
}

TEST(StageFilesTest, BackgroundAndMusicTakeTheirFixedNames) {
    TempDir dir;
    ASSERT_TRUE(platform::writeFile(dir.file("picked.jpg"), "picture"));
    ASSERT_TRUE(platform::writeFile(dir.file("picked.mp3"), "music"));

    event::copyBackgroundPicture(dir.path(), dir.file("picked.jpg"));
    EXPECT_EQ(read(dir.file("底图.jpg")), "picture");
    event::removeBackgroundPicture(dir.path());
    EXPECT_FALSE(platform::fileExists(dir.file("底图.jpg")));

    event::makeSoundDirectory(dir.path());
    event::copyMusic(dir.path(), dir.file("picked.mp3"));
    EXPECT_EQ(read(dir.file("wav/bjyy.mp3")), "music");
}

TEST(StageFilesTest, TheFrameLogHoldsOneTimePerLine) {
    TempDir dir;
    // The last value does not fit in 32 bits, so the times must stay 64 bits wide up to the text.
    const std::vector<long long> times{16667, 33334, 1000000000000};
    event::writeFrameLog(dir.file("帧日志.txt"), times);
    EXPECT_EQ(read(dir.file("帧日志.txt")), "16667\r\n33334\r\n1000000000000\r\n");
}

// The wall's log starts empty, whatever an earlier draw left, and grows by each batch.
TEST(StageFilesTest, TheWallsFrameLogStartsEmptyAndGrows) {
    TempDir dir;
    ASSERT_TRUE(platform::writeFile(dir.file("帧日志.txt"), "1\r\n2\r\n"));
    auto log = event::startFrameLog(dir.file("帧日志.txt"));
    ASSERT_TRUE(log);
    // The earlier lines are gone as soon as the log is started, before the first append.
    EXPECT_EQ(read(dir.file("帧日志.txt")), "");
    const std::vector<long long> first{30000, 60000};
    const std::vector<long long> second{90000};
    event::appendFrameLog(*log, first);
    event::appendFrameLog(*log, second);
    // The log is still open at this point, so both batches must reach the file without waiting for
    // a close.
    EXPECT_EQ(read(dir.file("帧日志.txt")), "30000\r\n60000\r\n90000\r\n");
}

} // namespace
