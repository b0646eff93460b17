/*
 * Checks the file helpers on real files in a temporary directory that is new for each test. Files
 * are mostly prepared with a plain stream, so that the function under test does not also produce
 * its own starting state. Failures show as false or an empty optional, and several tests then look
 * at the directory or target again to see that a failed call left it as it was. The last group
 * covers the .hidden list, a text file with one name per line that marks its neighbours as hidden.
 */
#include "platform/files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using testing_support::TempDir;

// Lists dot files too, so a temporary file left behind by a write would appear here.
std::set<std::string> entriesOf(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

void put(const std::string& path, const std::string& bytes) {
    // Cuts an existing file to nothing first. The stream is a temporary, so the bytes are flushed
    // and the file closed when the statement ends.
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(JoinPath, JoinsWithOneSlash) {
    struct Case {
        std::string directory, name, expected;
    };
    // An empty directory gives the bare name, not a path from the root, and a slash already there
    // is not doubled.
    const Case cases[] = {
        {"/run", "peizhi.a", "/run/peizhi.a"},
        {"/run/", "peizhi.a", "/run/peizhi.a"},
        {"", "peizhi.a", "peizhi.a"},
        {"/", "x", "/x"},
        {"run", "奖品图片/1.jpg", "run/奖品图片/1.jpg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::joinPath(c.directory, c.name), c.expected) << c.directory;
    }
}

TEST(WriteFile, WritesExactBytesAndReadsThemBack) {
    TempDir dir;
    const std::string path = dir.file("抽奖结果.txt");
    // The length is given because the bytes contain a NUL; without it the string would end after
    // four of the eight.
    const std::string bytes("\xd5\xc5\xc8\xfd\0\r\n\xff", 8);
    ASSERT_TRUE(platform::writeFile(path, bytes));
    EXPECT_EQ(platform::readFile(path), bytes);
    EXPECT_EQ(platform::fileSize(path), 8u);
    EXPECT_TRUE(platform::fileExists(path));
}

TEST(WriteFile, ReplacesTheWholeContentAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("进度.a");
    // Longer than the new content, so bytes left over from the old file would be noticed.
    put(path, "a much longer old content\r\n");
    ASSERT_TRUE(platform::writeFile(path, "new"));
    EXPECT_EQ(platform::readFile(path), "new");
    ASSERT_TRUE(platform::writeFile(path, ""));
    EXPECT_EQ(platform::readFile(path), "");
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"进度.a"});
}

TEST(WriteFile, KeepsThePermissionsOfTheFileItReplaces) {
    TempDir dir;
    const std::string path = dir.file("peizhi.a");
    put(path, "old");
    // 0640 is neither the 0600 of a file made by mkstemp nor the 0644 that a new file gets under
    // the common umask 022, so it has to be taken from the old file.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(platform::writeFile(path, "new"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WriteFile, FailsIntoAMissingDirectoryAndLeavesNothing) {
    TempDir dir;
    EXPECT_FALSE(platform::writeFile(dir.file("missing/x.txt"), "x"));
    EXPECT_TRUE(entriesOf(dir.path()).empty());
}

TEST(ReadFile, NothingForAMissingFileOrADirectory) {
    TempDir dir;
    EXPECT_EQ(platform::readFile(dir.file("none")), std::nullopt);
    // On Linux a directory can be opened for reading and only the read itself fails, so a
    // successful open does not prove that there is a file.
    EXPECT_EQ(platform::readFile(dir.path()), std::nullopt);
    EXPECT_FALSE(platform::fileExists(dir.file("none")));
    EXPECT_FALSE(platform::fileExists(dir.path()));
    EXPECT_EQ(platform::fileSize(dir.file("none")), std::nullopt);
}

TEST(ReadLargeFile, ReadsEveryByteIntoMemoryOnAHugePageBoundary) {
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    TempDir dir;
    // Empty, a single byte, one byte to either side of the 2 MiB boundary, the boundary itself,
    // and several huge pages with a remainder.
    for (const std::size_t size : {std::size_t(0), std::size_t(1), kHugePage - 1, kHugePage,
                                   kHugePage + 1, 3 * kHugePage + 12345}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            // The product alone repeats every 256 bytes, so a block put in the wrong place could
            // go unseen. The quotient shifts the pattern: byte 0 is 0 and byte 8192 is 1, where
            // the product would give 0 for both.
            bytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xFF);
        }
        const std::string path = dir.file("抽奖号码库.txt");
        put(path, bytes);
        const std::optional<platform::HugePageBuffer> read = platform::readLargeFile(path);
        ASSERT_TRUE(read.has_value()) << size;
        EXPECT_EQ(read->size(), size);
        // Compared inside EXPECT_TRUE so that a failure prints the size and not megabytes of
        // content.
        EXPECT_TRUE(read->view() == bytes) << size;
        // Strictly greater, even when the size is exactly one huge page: there is room for at
        // least one more byte after the content.
        EXPECT_GT(read->capacity(), size) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(read->data()) % kHugePage, 0u) << size;
    }
}

TEST(ReadLargeFile, NothingForAMissingFileOrADirectory) {
    TempDir dir;
    EXPECT_FALSE(platform::readLargeFile(dir.file("none")).has_value());
    EXPECT_FALSE(platform::readLargeFile(dir.path()).has_value());
}

TEST(HugePageBuffer, GrowingKeepsTheBytesAndMovingHandsThemOver) {
    platform::HugePageBuffer buffer(10);
    ASSERT_GE(buffer.capacity(), 10u);
    std::memcpy(buffer.data(), "0123456789", 10);
    // Writing through data() does not change the size; view() shows the bytes once the size is
    // set.
    buffer.setSize(10);
    const std::size_t before = buffer.capacity();
    // One more than the present capacity cannot be met in place, whatever rounding the buffer
    // uses.
    ASSERT_TRUE(buffer.reserve(before + 1));
    EXPECT_GT(buffer.capacity(), before);
    EXPECT_EQ(buffer.view(), "0123456789");
    platform::HugePageBuffer moved(std::move(buffer));
    EXPECT_EQ(moved.view(), "0123456789");
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.data(), nullptr);
    // A moved-from buffer can be assigned to again and then owns the memory it is given.
    buffer = std::move(moved);
    EXPECT_EQ(buffer.view(), "0123456789");
    // A size beyond the capacity is cut down to it, so view() cannot reach past the memory.
    buffer.setSize(buffer.capacity() + 5);
    EXPECT_EQ(buffer.size(), buffer.capacity());
}

TEST(CopyFile, ReplacesTheTarget) {
    TempDir dir;
    put(dir.file("from"), "results\r\n");
    // Longer than the source, so a copy that did not shorten the target would leave its tail.
    put(dir.file("to"), "older and longer");
    ASSERT_TRUE(platform::copyFile(dir.file("from"), dir.file("to")));
    EXPECT_EQ(platform::readFile(dir.file("to")), "results\r\n");
    EXPECT_EQ(platform::readFile(dir.file("from")), "results\r\n");
}

TEST(CopyFile, AMissingSourceLeavesTheTargetAlone) {
    TempDir dir;
    put(dir.file("to"), "keep");
    EXPECT_FALSE(platform::copyFile(dir.file("from"), dir.file("to")));
    EXPECT_EQ(platform::readFile(dir.file("to")), "keep");
}

TEST(MoveFile, RenamesToAFreeName) {
    TempDir dir;
    put(dir.file("a"), "bytes");
    ASSERT_TRUE(platform::moveFile(dir.file("a"), dir.file("b")));
    EXPECT_FALSE(platform::fileExists(dir.file("a")));
    EXPECT_EQ(platform::readFile(dir.file("b")), "bytes");
}

TEST(MoveFile, NeverReplacesAnExistingFile) {
    TempDir dir;
    put(dir.file("a"), "new");
    put(dir.file("b"), "earlier");
    // A plain rename() would silently replace the target, so the move has to refuse an existing
    // name, and both files keep their content.
    EXPECT_FALSE(platform::moveFile(dir.file("a"), dir.file("b")));
    EXPECT_EQ(platform::readFile(dir.file("a")), "new");
    EXPECT_EQ(platform::readFile(dir.file("b")), "earlier");
}

TEST(RemoveFile, AMissingFileCountsAsRemoved) {
    TempDir dir;
    put(dir.file("a"), "x");
    EXPECT_TRUE(platform::removeFile(dir.file("a")));
    EXPECT_FALSE(platform::fileExists(dir.file("a")));
    // The second call finds no file and still succeeds, so a caller may repeat a removal.
    EXPECT_TRUE(platform::removeFile(dir.file("a")));
}

TEST(MakeDirectory, TrueWhenTheDirectoryExistsAfterwards) {
    TempDir dir;
    const std::string history = dir.file("历史抽奖记录");
    EXPECT_TRUE(platform::makeDirectory(history));
    EXPECT_TRUE(std::filesystem::is_directory(history));
    EXPECT_TRUE(platform::makeDirectory(history));
    // Only the last part of the path is created; a missing parent makes the call fail.
    EXPECT_FALSE(platform::makeDirectory(dir.file("missing/child")));
    put(dir.file("plain"), "x");
    // The name exists but is no directory, so existing alone does not count as success.
    EXPECT_FALSE(platform::makeDirectory(dir.file("plain")));
}

TEST(Hidden, AddingAndRemovingTheNameIsIdempotent) {
    TempDir dir;
    const std::string path = dir.file("peizhi.a");
    const std::string list = dir.file(".hidden");
    put(path, "x");
    EXPECT_FALSE(platform::isHidden(path));

    platform::setHidden(path, true);
    // The repeated call must not add a second line, or the list below would hold the name twice.
    platform::setHidden(path, true);
    EXPECT_TRUE(platform::isHidden(path));
    EXPECT_EQ(platform::readFile(list), "peizhi.a\n");

    platform::setHidden(path, false);
    platform::setHidden(path, false);
    EXPECT_FALSE(platform::isHidden(path));
    // Taking out the last name removes the list itself instead of leaving an empty file.
    EXPECT_FALSE(platform::fileExists(list));
}

TEST(Hidden, OtherNamesInTheListStay) {
    TempDir dir;
    const std::string list = dir.file(".hidden");
    // The names overlap on purpose: peizhi.a is the start of peizhi.a.bak, and peizhi the start of
    // both. Only whole lines may match, or hiding, asking and removing would hit the wrong entry.
    put(list, "notes\npeizhi.a.bak\n");
    platform::setHidden(dir.file("peizhi.a"), true);
    EXPECT_EQ(platform::readFile(list), "notes\npeizhi.a.bak\npeizhi.a\n");
    EXPECT_FALSE(platform::isHidden(dir.file("peizhi")));
    EXPECT_TRUE(platform::isHidden(dir.file("notes")));

    platform::setHidden(dir.file("peizhi.a"), false);
    EXPECT_EQ(platform::readFile(list), "notes\npeizhi.a.bak\n");
}

TEST(Hidden, AListWithoutAFinalLineEndIsReadAndExtended) {
    TempDir dir;
    const std::string list = dir.file(".hidden");
    put(list, "notes");
    EXPECT_TRUE(platform::isHidden(dir.file("notes")));
    platform::setHidden(dir.file("peizhi.a"), true);
    // The missing line end has to be added before the new name, or the two would run together as
    // notespeizhi.a.
    EXPECT_EQ(platform::readFile(list), "notes\npeizhi.a\n");
}

} // namespace
