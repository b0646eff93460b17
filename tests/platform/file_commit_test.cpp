/*
 * Checks that a group of writes, removals and moves in one directory takes effect as a whole or
 * not at all. Writes first go to staged files beside the targets; a note then lists the steps, and
 * its last line marks it as complete. From that point the commit counts as decided: the next start
 * carries out what is left of it. Without a complete note, the staged files are thrown away and
 * the old contents stay. The tests compare the whole directory, so a leftover staged file or note
 * makes them fail.
 */
#include "platform/file_commit.h"
#include "platform/files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

using testing_support::TempDir;

// Every regular file under the directory, by relative name, with its content.
std::map<std::string, std::string> contentsOf(const std::string& directory) {
    // Dot files are included, which is how staged files and notes show up. Empty directories are
    // not, so the history directory is missing from the expected maps. A file that cannot be read
    // makes value() throw and fails the test.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), directory).string()] =
                platform::readFile(entry.path().string()).value();
        }
    }
    return files;
}

class FileCommitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::writeFile(dir.file("a.txt"), "old a"));
        ASSERT_TRUE(platform::writeFile(dir.file("gone.txt"), "to be removed"));
        ASSERT_TRUE(platform::writeFile(dir.file("pic.jpg"), "picture"));
        // Made beforehand because the commit writes a file into it.
        ASSERT_TRUE(platform::makeDirectory(dir.file("history")));
    }

    // A commit of every kind of step.
    void stageAll(platform::FileCommit& commit) {
        // The order matters: the number in a staged file's name is the position of its write, so
        // the interruption test below expects 0 for a.txt, 1 for b.txt and 2 for the copy.
        commit.write("a.txt", "new a");
        commit.write("b.txt", "new b");
        commit.write("history/copy.txt", "copy");
        commit.remove("gone.txt");
        commit.move("pic.jpg", "pic_bak.jpg");
    }

    const std::map<std::string, std::string> before_ = {
        {"a.txt", "old a"}, {"gone.txt", "to be removed"}, {"pic.jpg", "picture"}};
    const std::map<std::string, std::string> after_ = {{"a.txt", "new a"},
                                                       {"b.txt", "new b"},
                                                       {"history/copy.txt", "copy"},
                                                       {"pic_bak.jpg", "picture"}};
    TempDir dir;
};

TEST_F(FileCommitTest, PublishesEveryChangeAndLeavesNothingBehind) {
    platform::FileCommit commit(dir.path());
    stageAll(commit);
    EXPECT_EQ(contentsOf(dir.path()).count("a.txt"), 1u);
    EXPECT_EQ(platform::readFile(dir.file("a.txt")), "old a"); // staged, not yet published
    ASSERT_TRUE(commit.apply());
    EXPECT_EQ(contentsOf(dir.path()), after_);
}

TEST_F(FileCommitTest, ACommitNeverAppliedChangesNothing) {
    {
        // The scope ends the commit without apply(), so its destructor has to remove the three
        // staged files.
        platform::FileCommit commit(dir.path());
        stageAll(commit);
    }
    EXPECT_EQ(contentsOf(dir.path()), before_);
}

TEST_F(FileCommitTest, ANameOutsideTheDirectoryRefusesTheWholeCommit) {
    // The line feed would break the note, which holds one step per line. The path through
    // history/.. would end up inside the directory and is refused all the same.
    for (const char* bad : {"../escape.txt", "/tmp/escape.txt", "a\nb", "history/../a.txt", ""}) {
        platform::FileCommit commit(dir.path());
        stageAll(commit);
        commit.write(bad, "x");
        EXPECT_FALSE(commit.apply()) << bad;
        // The commit is still alive here, so the staged files of the five good steps must already
        // be gone without help from the destructor.
        EXPECT_EQ(contentsOf(dir.path()), before_) << bad;
    }
}

// A power cut after the note was written and after any number of its steps: the next start
// finishes the commit. Before the note: it discards the staged files.
TEST_F(FileCommitTest, AnInterruptedCommitIsFinishedOrDiscardedAtTheNextStart) {
    // The staged files as a commit leaves them before its note is written.
    std::map<std::string, std::string> staged;
    {
        platform::FileCommit commit(dir.path());
        stageAll(commit);
        // Taken while the commit is alive, since its end removes the staged files. The map also
        // holds the three old files, so it describes the full state before the note.
        staged = contentsOf(dir.path());
    }
    // Source and target of each step in the order of the note; an empty target stands for a
    // removal.
    const std::pair<std::string, std::string> steps[] = {{".a.txt.0.staged", "a.txt"},
                                                         {".b.txt.1.staged", "b.txt"},
                                                         {".copy.txt.2.staged", "history/copy.txt"},
                                                         {"gone.txt", ""},
                                                         {"pic.jpg", "pic_bak.jpg"}};
    // Built by hand, so it fixes the format on disk: a heading, one step per line with tabs
    // between its parts, and an end line. A change of format would leave notes of an earlier run
    // unreadable.
    std::string note = "quorvane-commit 1\n";
    for (const auto& [from, to] : steps) {
        ASSERT_EQ(staged.count(from), 1u) << from;
        note += to.empty() ? "remove\t" + from + "\n" : "move\t" + from + "\t" + to + "\n";
    }
    note += "end\n";

    const auto layOut = [&](bool withNote) {
        // Removes the directory itself as well, so each round starts without traces of the one
        // before; creating history brings both back.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.file("history"));
        for (const auto& [name, bytes] : staged) {
            ASSERT_TRUE(platform::writeFile(dir.file(name), bytes));
        }
        if (withNote) {
            ASSERT_TRUE(platform::writeFile(dir.file(".quorvane-commit"), note));
        }
    };
    // Runs from no step done to all five done, six states in all; the last is a cut just before
    // the note was removed.
    for (std::size_t done = 0; done <= std::size(steps); ++done) {
        SCOPED_TRACE(done);
        layOut(true);
        // Does the first steps by hand. With two done, the staged files of a.txt and b.txt no
        // longer exist, so finishing has to pass over steps whose source is gone and still do the
        // other three.
        for (std::size_t i = 0; i < done; ++i) {
            const auto& [from, to] = steps[i];
            if (to.empty()) {
                std::filesystem::remove(dir.file(from));
            } else {
                std::filesystem::rename(dir.file(from), dir.file(to));
            }
        }
        platform::finishInterruptedCommit(dir.path());
        EXPECT_EQ(contentsOf(dir.path()), after_);
    }

    // No note: the staged files go, the old contents stay, other dot files are left alone.
    layOut(false);
    ASSERT_TRUE(platform::writeFile(dir.file(".hidden"), "peizhi.a\n"));
    platform::finishInterruptedCommit(dir.path());
    auto expected = before_;
    expected[".hidden"] = "peizhi.a\n";
    EXPECT_EQ(contentsOf(dir.path()), expected);
}

TEST_F(FileCommitTest, ATornOrForeignNoteIsDiscarded) {
    // None of these may be carried out even in part. Most name a removal of gone.txt that would be
    // valid in a complete note, so acting on single lines before checking the whole would show.
    const std::string notes[] = {
        "quorvane-commit 1\nremove\tgone.txt\n",             // cut before its end line
        "quorvane-commit 1\nremove\tgone.txt\nend",          // last line without its line end
        "quorvane-commit 1\nremove\t../a.txt\nend\n",        // a name outside the directory
        "quorvane-commit 1\nrename\ta.txt\tgone.txt\nend\n", // an unknown step
        "something else\nremove\tgone.txt\nend\n",
    };
    for (const std::string& note : notes) {
        SCOPED_TRACE(note);
        ASSERT_TRUE(platform::writeFile(dir.file(".quorvane-commit"), note));
        ASSERT_TRUE(platform::writeFile(dir.file(".a.txt.0.staged"), "half"));
        platform::finishInterruptedCommit(dir.path());
        // Each round must end in the starting state, staged file and note included, and so the
        // next one can use the same directory.
        EXPECT_EQ(contentsOf(dir.path()), before_);
    }
}

TEST_F(FileCommitTest, ANoteLeftByAFailedStepLandsBeforeTheNextCommit) {
    ASSERT_TRUE(platform::writeFile(dir.file(".x.0.staged"), "from the earlier commit"));
    // The earlier commit was decided but not finished. Its note has a fixed name, so a new commit
    // that wrote its own without finishing this one first would lose x.txt.
    ASSERT_TRUE(platform::writeFile(dir.file(".quorvane-commit"),
                                    "quorvane-commit 1\nmove\t.x.0.staged\tx.txt\nend\n"));
    platform::FileCommit commit(dir.path());
    stageAll(commit);
    ASSERT_TRUE(commit.apply());
    auto expected = after_;
    expected["x.txt"] = "from the earlier commit";
    EXPECT_EQ(contentsOf(dir.path()), expected);
}

} // namespace
