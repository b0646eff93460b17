/*
 * Checks event::takeInstanceLock on a temporary folder: the call writes config.ini if it is
 * missing, holds it, and returns an optional that keeps the lock while it lives. Contention is
 * produced inside one process, by calling again while an earlier result is still in scope.
 */
#include "event/run_directory.h"
#include "platform/files.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;

TEST(InstanceLockTest, AMissingLockFileIsWrittenAndHeld) {
    TempDir dir;
    const auto lock = event::takeInstanceLock(dir.path());
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(platform::readFile(dir.file("config.ini")).value_or("<missing>"), "config");
    // The first result is still in scope here, so a second take fails even within the same
    // process.
    EXPECT_FALSE(event::takeInstanceLock(dir.path()).has_value());
}

TEST(InstanceLockTest, AnExistingLockFileIsHeldAsItIs) {
    TempDir dir;
    ASSERT_TRUE(platform::writeFile(dir.file("config.ini"), "left by an older run\r\n"));
    const auto lock = event::takeInstanceLock(dir.path());
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(platform::readFile(dir.file("config.ini")).value_or("<missing>"),
              "left by an older run\r\n");
}

// A second start must neither rewrite the file (which would put a new, unlocked file in place
// of the held one) nor get the lock.
TEST(InstanceLockTest, ASecondStartLeavesTheHeldFileAlone) {
    TempDir dir;
    ASSERT_TRUE(platform::writeFile(dir.file("config.ini"), "held"));
    const auto running = event::takeInstanceLock(dir.path());
    ASSERT_TRUE(running.has_value());

    EXPECT_FALSE(event::takeInstanceLock(dir.path()).has_value());
    EXPECT_FALSE(event::takeInstanceLock(dir.path()).has_value());
    EXPECT_EQ(platform::readFile(dir.file("config.ini")).value_or("<missing>"), "held");
}

TEST(InstanceLockTest, ALockReleasedLetsTheNextStartIn) {
    TempDir dir;
    {
        // The lock ends when this variable is destroyed at the closing brace; without the inner
        // block the take below would fail.
        const auto first = event::takeInstanceLock(dir.path());
        ASSERT_TRUE(first.has_value());
    }
    EXPECT_TRUE(event::takeInstanceLock(dir.path()).has_value());
}

TEST(InstanceLockTest, NoLockWhereTheFileCannotBeWritten) {
    TempDir dir;
    // The folder does not exist, and the failure comes back as an empty optional.
    EXPECT_FALSE(event::takeInstanceLock(dir.file("no such folder")).has_value());
}

} // namespace
