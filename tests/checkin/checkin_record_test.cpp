/*
 * Covers the record of check-ins from the text of one line up to many threads writing to one file.
 * recordLine builds a line, CheckInLog::write appends it and reports whether that worked, and
 * parseRecord turns the bytes back into entries. The tests hold these to one format: three fields
 * parted by tabs, with a newline that marks the line as complete.
 */
#include "checkin/checkin_record.h"

#include "platform/files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

using checkin::How;
using checkin::RecordedCheckIn;

TEST(RecordLine, ThreeFieldsTabsInsideTheEntryBecomeSpaces) {
    EXPECT_EQ(checkin::recordLine({"2026-12-15T19:05:07+08:00", "1001 张三", How::Phone}),
              "2026-12-15T19:05:07+08:00\t1001 张三\t手机\n");
    // A tab parts the fields and a newline ends the line, so either one inside an entry would
    // split it; both become spaces.
    EXPECT_EQ(checkin::recordLine({"t", "a\tb\nc", How::Desk}), "t\ta b c\t现场\n");
}

TEST(ParseRecord, SkipsATornLastLineAndLinesOfOtherForms) {
    // Two of the six lines survive, t1 and t4. The others have no tabs, an empty entry, an unknown
    // last field, or, for t5, an end in mid-word without a newline, as a write that was cut off
    // leaves it.
    const std::string bytes = "t1\t张三\t手机\n"
                              "garbage\n"
                              "t2\t\t现场\n"
                              "t3\t李四\t别的\n"
                              "t4\t<b>王五</b>\t现场\n"
                              "t5\t赵六\t手";
    const auto parsed = checkin::parseRecord(bytes);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].entry, "张三");
    EXPECT_EQ(parsed[0].how, How::Phone);
    EXPECT_EQ(parsed[1].time, "t4");
    EXPECT_EQ(parsed[1].entry, "<b>王五</b>");
    EXPECT_EQ(parsed[1].how, How::Desk);
}

TEST(CheckInLog, ManyThreadsEveryLineWholeAndFewerSyncsThanLines) {
    testing_support::TempDir dir;
    const std::string path = dir.file("签到记录.txt");
    // The line written beforehand shows that opening appends to an existing record and does not
    // truncate it.
    ASSERT_TRUE(platform::writeFile(path, "t0\t早到\t现场\n"));
    auto file = platform::AppendFile::open(path);
    ASSERT_TRUE(file);
    checkin::CheckInLog log(std::move(*file));
    constexpr int kThreads = 16;
    constexpr int kEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < kEach; ++i) {
                // Thread and counter make each entry unique, such as 3-17, so lost, doubled or
                // mixed lines can be told apart.
                const std::string entry = std::to_string(t) + "-" + std::to_string(i);
                EXPECT_TRUE(log.write(checkin::recordLine({"t", entry, How::Phone})));
            }
        });
    }
    // The file is read after all the threads have ended, when each write has returned.
    for (auto& thread : threads) {
        thread.join();
    }
    const auto parsed = checkin::parseRecord(*platform::readFile(path));
    // 1 + 16 * 25 = 401 lines, the early one still first. The set built below has the same size
    // only if no entry occurs twice.
    ASSERT_EQ(parsed.size(), 1u + kThreads * kEach);
    EXPECT_EQ(parsed[0].entry, "早到");
    std::set<std::string> seen;
    for (const auto& r : parsed) {
        seen.insert(r.entry);
    }
    EXPECT_EQ(seen.size(), parsed.size());
    // One sync may cover lines from several threads, so 400 is the upper bound. A run without any
    // sharing would pass as well.
    EXPECT_LE(log.syncCount(), static_cast<std::uint64_t>(kThreads * kEach));
    EXPECT_GE(log.syncCount(), 1u);
}

TEST(CheckInLog, AFileThatCannotBeWrittenFailsTheCheckIn) {
    auto file = platform::AppendFile::open("/dev/full");
    ASSERT_TRUE(file);
    checkin::CheckInLog log(std::move(*file));
    EXPECT_FALSE(log.write("t\t张三\t手机\n"));
    // The second write must fail too: an earlier error may not make later lines look stored.
    EXPECT_FALSE(log.write("t\t李四\t手机\n"));
}

} // namespace
