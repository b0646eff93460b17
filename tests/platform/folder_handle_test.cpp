/*
 * Checks that work done through an open folder handle stays inside that folder when its entries
 * are symbolic links, that a lock file is taken without waiting, and that path containment
 * compares whole components. The fixture builds two temporary directories, plants links from one
 * into the other and opens the handle on the first. Its tests act through the handle, then look at
 * the disk by plain paths and reread the outside files, which must have kept their content.
 */
#include "platform/folder_handle.h"

#include "platform/files.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::FolderHandle;
using testing_support::TempDir;
namespace fs = std::filesystem;

// A folder whose entries are links to files and a folder outside it.
class FolderHandleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(outside.file("sub"));
        ASSERT_TRUE(platform::writeFile(outside.file("file"), "outside"));
        ASSERT_TRUE(platform::writeFile(outside.file("sub/file"), "outside too"));
        fs::create_directories(inside.file("real"));
        fs::create_symlink(outside.file("file"), inside.file("link"));
        fs::create_symlink(outside.file("sub"), inside.file("linked"));
        auto opened = FolderHandle::open(inside.path());
        ASSERT_TRUE(opened.has_value());
        folder.emplace(std::move(*opened));
    }
    void expectOutsideUntouched() {
        EXPECT_EQ(platform::readFile(outside.file("file")), "outside");
        EXPECT_EQ(platform::readFile(outside.file("sub/file")), "outside too");
    }

    TempDir outside;
    TempDir inside;
    // Declared last, so it is destroyed before the directories it refers to are removed.
    std::optional<FolderHandle> folder;
};

TEST_F(FolderHandleTest, NoLinkBelowTheFolderIsFollowed) {
    EXPECT_FALSE(folder->readFile("link").has_value());
    EXPECT_FALSE(folder->readFile("linked/file").has_value());
    EXPECT_FALSE(folder->subfolder("linked").has_value());
    EXPECT_FALSE(folder->makeSubfolder("linked"));
    EXPECT_TRUE(folder->exists("link"));
    EXPECT_FALSE(folder->writeSynced("linked/new", "x", "linked/file"));
    EXPECT_FALSE(folder->writeFile("linked/file", "x"));
    // real exists, so this path leads to an existing entry; the rename is refused all the same.
    EXPECT_FALSE(folder->rename("real/../link", "other"));
    EXPECT_FALSE(fs::exists(outside.file("sub/new")));
    EXPECT_FALSE(folder->remove("linked/file"));
    expectOutsideUntouched();

    // A link is written over, renamed or removed itself.
    ASSERT_TRUE(folder->writeFile("link", "mine"));
    EXPECT_FALSE(fs::is_symlink(inside.file("link")));
    EXPECT_EQ(folder->readFile("link"), "mine");
    ASSERT_TRUE(folder->writeSynced("real/staged", "new", "real/staged"));
    fs::create_symlink(outside.file("file"), inside.file("real/target"));
    // The rename replaces the link at the target name, so that name reads "new" while the outside
    // file it pointed to keeps its text.
    ASSERT_TRUE(folder->rename("real/staged", "real/target"));
    EXPECT_EQ(folder->readFile("real/target"), "new");
    EXPECT_TRUE(folder->remove("linked"));
    EXPECT_FALSE(fs::exists(inside.file("linked")));
    expectOutsideUntouched();
}

TEST_F(FolderHandleTest, TheLockOfAProgramInTheFolderIsTakenWithoutWaiting) {
    // With no content to create it from, a missing lock file is Unavailable and is not created.
    EXPECT_EQ(folder->tryLock("config.ini", std::nullopt).state,
              FolderHandle::LockState::Unavailable);
    EXPECT_FALSE(fs::exists(inside.file("config.ini")));
    auto first = folder->tryLock("config.ini", "config");
    ASSERT_EQ(first.state, FolderHandle::LockState::Taken);
    EXPECT_EQ(platform::readFile(inside.file("config.ini")), "config");
    EXPECT_FALSE(platform::ExclusiveFile::open(inside.file("config.ini")).has_value());
    EXPECT_EQ(folder->tryLock("config.ini", "config").state,
              FolderHandle::LockState::HeldElsewhere);
    // Giving up the file releases the lock, so the next attempt succeeds within the same process.
    first.file.reset();
    EXPECT_EQ(folder->tryLock("config.ini", "config").state, FolderHandle::LockState::Taken);
    // A link in the lock's place is not opened.
    EXPECT_EQ(folder->tryLock("link", "config").state, FolderHandle::LockState::Unavailable);
    expectOutsideUntouched();
}

TEST(CanonicalPathTest, WithinComparesWholeParts) {
    struct Case {
        const char* inner;
        const char* outer;
        bool within;
    };
    // "/ab" starts with the text "/a" but is its sibling, so a plain prefix comparison would fail
    // here.
    for (const Case& c :
         {Case{"/a/b", "/a", true}, Case{"/a", "/a", true}, Case{"/ab", "/a", false},
          Case{"/a/b", "/", true}, Case{"/a", "/a/b", false}}) {
        EXPECT_EQ(platform::isWithin(c.inner, c.outer), c.within) << c.inner << " " << c.outer;
    }
}

} // namespace
