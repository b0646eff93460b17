/*
 * Drives a desk over a small roster and real files in a temporary directory, checking what each
 * attempt answers and what it leaves behind. The fixture's desk() opens the two logs and hands
 * them over with the rules and a counting clock; recorded() then reads the record back from disk,
 * so answers, counts and file contents are compared with one another. Files and clock ticks
 * outlive a desk, which is how a restart is played. The closing table test needs no desk and
 * covers which texts may be registered as new names.
 */
#include "checkin/checkin_desk.h"

#include "platform/files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

using checkin::How;

class CheckInDeskTest : public ::testing::Test {
  protected:
    // emplace destroys a log that an earlier call left in the optional, so nothing may go on using
    // that one. The restart test ends its first desk's scope before it calls desk() again.
    static checkin::CheckInLog& openLog(std::optional<checkin::CheckInLog>& log,
                                        const std::string& path) {
        auto file = platform::AppendFile::open(path);
        EXPECT_TRUE(file);
        log.emplace(std::move(*file));
        return *log;
    }
    // Phones kept to one registration each; the one-person rule and the pause have tests of
    // their own.
    checkin::CheckInDesk desk(bool open = false) {
        // The first rule is open registration. The clock appends one counter digit to 19:05:0, so
        // the first reading is 19:05:00 and the second 19:05:01; more than ten readings in one
        // test would give malformed times.
        return checkin::CheckInDesk(
            checkin::Roster({"1001 张三", "1002 李四", "1003 张三", "<script>x</script> 1004"}),
            openLog(log, path), openLog(phones, dir.file("签到设备.txt")), {open, false, false},
            {[this] { return "2026-12-15T19:05:0" + std::to_string(tick++) + "+08:00"; }, {}});
    }
    std::vector<checkin::RecordedCheckIn> recorded() const {
        return checkin::parseRecord(platform::readFile(path).value_or(""));
    }

    testing_support::TempDir dir;
    // Declared after dir because its initializer calls dir.file and members are initialized in
    // order of declaration. A test may assign another path, but has to do so before desk(), which
    // opens the file.
    std::string path = dir.file("签到记录.txt");
    std::optional<checkin::CheckInLog> log;
    std::optional<checkin::CheckInLog> phones;
    // Belongs to the fixture and not to a desk, so a second desk in the same test carries on from
    // the last reading.
    int tick = 0;
};

TEST_F(CheckInDeskTest, AnswersAndRecordsEachCaseAndNamesNobodyElse) {
    auto d = desk();
    // Surrounding spaces are dropped and the number alone finds the entry; the answer holds the
    // whole roster line.
    auto a = d.checkIn("  1001 ", How::Phone, {{}, "10.0.0.2"});
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.entry, "1001 张三");
    EXPECT_EQ(a.message, "签到成功");

    // 1001 and 1003 share this name, so the desk picks neither: it asks for the number and leaves
    // entry empty, without telling who the candidates are.
    a = d.checkIn("张三", How::Phone, {{}, "10.0.0.3"});
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.entry, "");
    EXPECT_EQ(a.message, "有多位同名，请输入工号");

    a = d.checkIn("王五", How::Phone, {{}, "10.0.0.3"});
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.entry, "");
    EXPECT_EQ(a.message, "名单中没有找到，请联系工作人员");

    // Number and name match in reverse order too. Checking in again counts as ok, and the message
    // gives the time of the first check-in, not of this attempt.
    a = d.checkIn("张三 1001", How::Desk);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.entry, "1001 张三");
    EXPECT_EQ(a.message, "已签到过（19:05:00）");

    // The name part alone is enough when one entry has it. The desk returns markup characters
    // unchanged; escaping takes place where the text is put on a page.
    a = d.checkIn("<script>x</script>", How::Desk);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.entry, "<script>x</script> 1004");

    // Five attempts leave two lines: the two refusals and the repeat write nothing.
    const auto lines = recorded();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].entry, "1001 张三");
    EXPECT_EQ(lines[0].how, How::Phone);
    EXPECT_EQ(lines[0].time, "2026-12-15T19:05:00+08:00");
    EXPECT_EQ(lines[1].entry, "<script>x</script> 1004");
    EXPECT_EQ(lines[1].how, How::Desk);

    // The total counts all four roster entries, and latest lists the newest check-in first.
    const auto status = d.status();
    EXPECT_EQ(status.checkedIn, 2u);
    EXPECT_EQ(status.total, 4u);
    EXPECT_EQ(status.latest, (std::vector<std::string>{"<script>x</script> 1004", "1001 张三"}));
}

TEST_F(CheckInDeskTest, ARestartTakesBackTheRecordedCheckIns) {
    {
        auto d = desk();
        ASSERT_TRUE(d.checkIn("1003", How::Phone, {{}, "a"}).ok);
    }
    auto d = desk();
    // The second desk knows of the check-in just through the parsed record. Its clock has moved
    // past the first reading, so the 19:05:00 in the answer below can come from the file alone.
    d.restore(recorded());
    EXPECT_EQ(d.status().checkedIn, 1u);
    EXPECT_EQ(d.checkIn("1003", How::Desk).message, "已签到过（19:05:00）");
    EXPECT_EQ(d.checkedInEntries(), (std::vector<std::string>{"1003 张三"}));
    // The repeat after the restart adds no second line for 1003.
    EXPECT_EQ(recorded().size(), 1u);
}

TEST_F(CheckInDeskTest, AnUnwritableRecordAcknowledgesNothing) {
    // On Linux this device opens normally and then fails each write for lack of space, so the
    // failure comes at the check-in and not at the opening.
    path = "/dev/full";
    auto d = desk();
    const auto a = d.checkIn("1001", How::Phone, {{}, "a"});
    // An attempt that could not be recorded is refused, names no entry and stays out of the count;
    // otherwise a person would be told they are in and be lost at the next restart.
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.entry, "");
    EXPECT_EQ(d.status().checkedIn, 0u);
}

TEST_F(CheckInDeskTest, OpenRegistrationTakesNewNamesOncePerPhone) {
    auto d = desk(true);
    // This text is on no roster line, yet open registration takes it as a new entry once the
    // spaces are trimmed.
    auto a = d.checkIn(" 13912345678 ", How::Phone, {{}, "10.0.0.9"});
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.entry, "13912345678");
    a = d.checkIn("王五", How::Phone, {{}, "10.0.0.9"});
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.message, "这部手机已经登记过了，每部手机只能登记一人");
    EXPECT_TRUE(d.checkIn("王五", How::Desk).ok);
    EXPECT_TRUE(d.checkIn("王五", How::Desk).ok); // already in
    EXPECT_TRUE(
        d.checkIn("1002", How::Phone, {{}, "10.0.0.9"}).ok); // listed entries still check in
    // The three are 13912345678, 王五 and 1002; the repeated 王五 counts once.
    EXPECT_EQ(d.status().checkedIn, 3u);
    // One character above the limit of 32.
    EXPECT_FALSE(d.checkIn(std::string(33, 'a'), How::Desk).ok);
    // The literal is split because b is a hex digit: written together, it would become part of the
    // escape and the control character would be a different one.
    EXPECT_FALSE(d.checkIn("a\x01"
                           "b",
                           How::Desk)
                     .ok);
    EXPECT_EQ(d.status().checkedIn, 3u);
    EXPECT_EQ(recorded().size(), 3u);
}

// registrationProblem returns an empty optional for an acceptable name, so taken is compared with
// the negated has_value().
TEST(RegistrationProblem, TableOfNames) {
    struct Case {
        std::string text;
        bool taken;
    };
    // The limit counts characters, not bytes: 32 times 张 is 96 bytes of UTF-8 and is taken, 33
    // times is refused. Markup is acceptable, while empty text, control characters, the line
    // separator and invalid UTF-8 are not. The case with an embedded zero passes its length of 3,
    // since the string would otherwise end at the zero.
    const Case cases[] = {
        {"张三", true},
        {"13812345678", true},
        {std::string(32, 'a'), true},
        {std::string(33, 'a'), false},
        {[] {
             std::string s;
             for (int i = 0; i < 32; ++i)
                 s += "张";
             return s;
         }(),
         true},
        {[] {
             std::string s;
             for (int i = 0; i < 33; ++i)
                 s += "张";
             return s;
         }(),
         false},
        {"𠮷野家", true},
        {"<b>&#", true},
        {"", false},
        {"a\tb", false},
        {std::string("a\0b", 3), false},
        {"a\x7f", false},
        {"a\xC2\x85", false},     // NEL, a C1 control
        {"a\xE2\x80\xA8", false}, // line separator
        {"\xFF", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!checkin::registrationProblem(c.text).has_value(), c.taken) << c.text;
    }
}

} // namespace
