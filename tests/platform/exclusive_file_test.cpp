/*
 * Checks a file that is opened together with an exclusive lock, and that the lock lives exactly as
 * long as the open object. Refusal is tested both within one process and from a forked child,
 * since some kinds of lock hold only between processes. Moving the object hands the lock over, and
 * closing or destroying it lets the lock go. The remaining tests read or compare the content
 * through the locked file.
 */
#include "platform/exclusive_file.h"
#include "platform/files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::TempDir;

// Whether a child process can take the lock: the child's exit code answers.
bool childCanOpen(const std::string& path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves through _exit, so it runs no destructors or exit handlers copied from
        // the parent; otherwise it could delete the parent's temporary directory.
        const bool opened = platform::ExclusiveFile::open(path).has_value();
        ::_exit(opened ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that was killed by a signal counts as refused, as does one that exits with 1.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ExclusiveFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(platform::writeFile(path, "config")); }
    TempDir dir;
    // Must stay below dir, because members are initialised in the order of declaration and this
    // one asks dir for its path.
    std::string path = dir.file("config.ini");
};

TEST_F(ExclusiveFileTest, AMissingFileDoesNotOpenAndIsNotCreated) {
    EXPECT_FALSE(platform::ExclusiveFile::open(dir.file("抽奖号码库.txt")).has_value());
    EXPECT_FALSE(platform::fileExists(dir.file("抽奖号码库.txt")));
}

TEST_F(ExclusiveFileTest, ASecondOpenInTheSameProcessIsRefused) {
    auto first = platform::ExclusiveFile::open(path);
    ASSERT_TRUE(first.has_value());
    // Plain POSIX record locks do not conflict within one process, so a lock of that kind alone
    // would not pass here.
    EXPECT_FALSE(platform::ExclusiveFile::open(path).has_value());
    first->close();
    EXPECT_FALSE(first->isOpen());
    EXPECT_TRUE(platform::ExclusiveFile::open(path).has_value());
}

TEST_F(ExclusiveFileTest, AnotherProcessIsRefusedUntilTheLockIsReleased) {
    {
        auto held = platform::ExclusiveFile::open(path);
        ASSERT_TRUE(held.has_value());
        EXPECT_FALSE(childCanOpen(path));
    }
    EXPECT_TRUE(childCanOpen(path));
}

TEST_F(ExclusiveFileTest, AMovedFileKeepsTheLock) {
    auto first = platform::ExclusiveFile::open(path);
    ASSERT_TRUE(first.has_value());
    platform::ExclusiveFile second = std::move(*first);
    // Reads the moved-from object on purpose: it has to report itself closed, or two objects would
    // claim one lock.
    EXPECT_FALSE(first->isOpen());
    EXPECT_TRUE(second.isOpen());
    EXPECT_FALSE(childCanOpen(path));
    first->close(); // harmless on a moved-from file
    // Asked again after the close, because a moved-from object that kept the descriptor would have
    // released the lock just now.
    EXPECT_FALSE(childCanOpen(path));
    second.close();
    second.close();
    EXPECT_TRUE(childCanOpen(path));
}

TEST_F(ExclusiveFileTest, ReadAllReadsTheWholeFileFromItsStartEveryTime) {
    const std::string list = "张三\r\n李四\r\n";
    ASSERT_TRUE(platform::writeFile(dir.file("list.txt"), list));
    auto file = platform::ExclusiveFile::open(dir.file("list.txt"));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->readAll(), list);
    // The second read must not go on from where the first one stopped, which would give an empty
    // text.
    EXPECT_EQ(file->readAll(), list);
    file->close();
    EXPECT_EQ(file->readAll(), std::nullopt);
}

TEST_F(ExclusiveFileTest, HoldsOnlyItsWholeContentByteForByte) {
    // Over a megabyte, so that the comparison runs across the pieces it reads.
    std::string list;
    // Each line is 11 digits and CR LF, 13 bytes, so the loop stops after 120990 lines with
    // 1572870 bytes, the first length not below 1572864. The number needs the long long literal,
    // as it does not fit into 32 bits.
    for (int i = 0; list.size() < (std::size_t(3) << 19); ++i) {
        list += std::to_string(13900000000LL + i) + "\r\n";
    }
    ASSERT_TRUE(platform::writeFile(dir.file("list.txt"), list));
    auto file = platform::ExclusiveFile::open(dir.file("list.txt"));
    ASSERT_TRUE(file.has_value());
    std::string lastByteChanged = list;
    lastByteChanged.back() = 'x';
    std::string pieceEdgeChanged = list;
    // Index 1048576 is the first byte after one full mebibyte. Flipping its lowest bit is certain
    // to change it, whatever digit or line end stands there.
    pieceEdgeChanged[std::size_t(1) << 20] ^= 1;
    EXPECT_TRUE(file->holds(list));
    EXPECT_FALSE(file->holds(list.substr(0, list.size() - 1))) << "shorter";
    EXPECT_FALSE(file->holds(list + "1")) << "longer";
    EXPECT_FALSE(file->holds(lastByteChanged));
    EXPECT_FALSE(file->holds(pieceEdgeChanged));
    EXPECT_FALSE(file->holds(""));

    ASSERT_TRUE(platform::writeFile(dir.file("empty.txt"), ""));
    auto empty = platform::ExclusiveFile::open(dir.file("empty.txt"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->holds(""));
    EXPECT_FALSE(empty->holds("1"));
    empty->close();
    EXPECT_FALSE(empty->holds("")) << "a closed file holds nothing";
}

} // namespace
