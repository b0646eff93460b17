// The event's desk and the phones: one phone one person, answers shown as the stage shows
// entries, misses slowed down, the desk's own answers, registration, and a failed save taken
// back whole. Real files in a temporary directory; a clock the test moves.
#include "checkin/checkin_desk.h"

#include "platform/files.h"
#include "temp_dir.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using checkin::Device;
using checkin::How;

const std::vector<std::string> kList = {
    "1001 张三 市场营销部", "1002 李四 市场营销部", "1003 张三 研发部",     "1004 王五 市场营销部",
    "1005 赵六 市场营销部", "1006 孙七 市场营销部", "1007 周八 市场营销部", "13812345678 钱九"};

// The stage's masking, as a test can see it: everything after the first three bytes hidden.
std::string masked(const std::string& entry) {
    return entry.substr(0, 3) + "****";
}

class PhoneDeskTest : public ::testing::Test {
  protected:
    checkin::CheckInLog& openLog(std::optional<checkin::CheckInLog>& log, const std::string& at) {
        auto file = platform::AppendFile::open(at);
        EXPECT_TRUE(file) << at;
        log.emplace(std::move(*file));
        return *log;
    }
    checkin::CheckInDesk& desk(checkin::DeskRules rules = {},
                               std::vector<std::string> list = kList) {
        desk_.reset();
        desk_ = std::make_unique<checkin::CheckInDesk>(
            checkin::Roster(std::move(list)), openLog(record_, recordPath),
            openLog(phones_, phonesPath), rules,
            checkin::DeskClock{[] { return std::string("2026-12-15T19:05:07+08:00"); },
                               [this] { return nowMs; }});
        // Read back from the directory: a file made to fail (/dev/full) reads without end.
        desk_->restore(
            checkin::parseRecord(platform::readFile(dir.file("签到记录.txt")).value_or("")),
            checkin::parsePhones(platform::readFile(dir.file("签到设备.txt")).value_or("")));
        desk_->setShownEntry(masked);
        return *desk_;
    }

    testing_support::TempDir dir;
    std::string recordPath = dir.file("签到记录.txt");
    std::string phonesPath = dir.file("签到设备.txt");
    std::int64_t nowMs = 1'000'000;
    std::optional<checkin::CheckInLog> record_;
    std::optional<checkin::CheckInLog> phones_;
    std::unique_ptr<checkin::CheckInDesk> desk_;
};

TEST_F(PhoneDeskTest, OnePhoneChecksInOnePersonByMarkAndByAddressAlsoAfterARestart) {
    auto& d = desk();
    const Device phone{"aa11", "10.0.0.5"};
    auto a = d.checkIn("1002", How::Phone, phone);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.entry, "100****");
    EXPECT_EQ(a.message, "签到成功");
    // The same entry again answers as before; any other is refused, whatever is typed.
    EXPECT_EQ(d.checkIn("李四", How::Phone, phone).message, "您已签到（19:05:07）");
    const std::string refused = "这部手机已经为 100**** 签到";
    for (const char* typed : {"1001", "1006", "无此人", "张三", "市场营销部"}) {
        a = d.checkIn(typed, How::Phone, phone);
        EXPECT_FALSE(a.ok) << typed;
        EXPECT_EQ(a.entry, "") << typed;
        EXPECT_EQ(a.message, refused) << typed;
    }
    EXPECT_EQ(d.checkIn("1001", How::Phone, {"bb22", "10.0.0.5"}).message, refused); // cookies gone
    EXPECT_EQ(d.checkIn("1001", How::Phone, {"aa11", "10.0.0.6"}).message, refused); // new address
    EXPECT_TRUE(d.checkIn("1001", How::Phone, {"cc33", "10.0.0.7"}).ok); // another phone
    a = d.checkIn("1004", How::Desk); // the desk does the exceptions, and sees the entry whole
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.entry, "1004 王五 市场营销部");
    EXPECT_EQ(d.phoneMisses(), 0u);

    // The phones' lines sit beside the record, which keeps its three fields.
    EXPECT_EQ(platform::readFile(phonesPath).value_or(""),
              "aa11\t10.0.0.5\t1002 李四 市场营销部\ncc33\t10.0.0.7\t1001 张三 市场营销部\n");
    EXPECT_EQ(checkin::parseRecord(platform::readFile(recordPath).value_or("")).size(), 3u);

    auto& again = desk();
    EXPECT_EQ(again.status().checkedIn, 3u);
    EXPECT_EQ(again.checkIn("1006", How::Phone, {"dd44", "10.0.0.5"}).message, refused);
    EXPECT_EQ(again.checkIn("1006", How::Phone, {"aa11", "10.0.0.9"}).message, refused);
    EXPECT_TRUE(again.checkIn("1006", How::Phone, {"ee55", "10.0.0.9"}).ok);
}

TEST_F(PhoneDeskTest, OnePhoneOnePersonOffLetsAPhoneCheckInSeveral) {
    auto& d = desk({false, false, true});
    for (const char* typed : {"1001", "1002", "1003"}) {
        EXPECT_TRUE(d.checkIn(typed, How::Phone, {"aa11", "10.0.0.5"}).ok) << typed;
    }
    EXPECT_EQ(d.status().checkedIn, 3u);
}

TEST_F(PhoneDeskTest, MissesSlowAPhoneDownByMarkAndByAddress) {
    auto& d = desk();
    const Device phone{"aa11", "10.0.0.5"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.checkIn("9" + std::to_string(i), How::Phone, phone).message,
                  "名单中没有找到，请联系工作人员");
    }
    const std::string pause = "尝试次数太多，请 10 秒后再试";
    EXPECT_EQ(d.checkIn("1001", How::Phone, phone).message, pause);
    EXPECT_EQ(d.checkIn("1001", How::Phone, {"new", "10.0.0.5"}).message, pause);
    EXPECT_EQ(d.checkIn("1001", How::Phone, {"aa11", "10.0.0.8"}).message, pause);
    EXPECT_TRUE(d.checkIn("1001", How::Phone, {"bb22", "10.0.0.8"}).ok); // another phone
    EXPECT_TRUE(d.checkIn("1003", How::Desk).ok);                        // the desk
    nowMs += 9'999;
    EXPECT_EQ(d.checkIn("1002", How::Phone, phone).message, pause);
    nowMs += 1;
    // One try after the pause; a miss starts the next pause.
    EXPECT_EQ(d.checkIn("张三", How::Phone, phone).message, "有多位同名，请输入工号");
    EXPECT_EQ(d.checkIn("1002", How::Phone, phone).message, pause);
    nowMs += 10'000;
    EXPECT_TRUE(d.checkIn("1002", How::Phone, phone).ok);
    EXPECT_EQ(d.phoneMisses(), 6u);
}

TEST_F(PhoneDeskTest, SeveralMatchesAndMissesAnswerPhonesAndTheDeskEachTheirWay) {
    auto& d = desk({false, false, true});
    const struct {
        const char* typed;
        How how;
        std::string message;
        std::vector<std::string> candidates;
    } cases[] = {
        {"张三", How::Phone, "有多位同名，请输入工号", {}},
        {"市场营销部", How::Phone, "有多人符合，请输入工号", {}},
        {"王六", How::Phone, "名单中没有找到，请联系工作人员", {}},
        {"张三", How::Desk, "有 2 位同名，请选择：", {"1001 张三 市场营销部", "1003 张三 研发部"}},
        {" 市场营销部 ", How::Desk, "“市场营销部”有 6 人，请输入工号或姓名", {}},
        {"王六", How::Desk, "名单中没有：王六", {}},
        {"  ", How::Desk, "请输入工号或姓名", {}},
    };
    for (const auto& c : cases) {
        const auto a = d.checkIn(c.typed, c.how, {"aa11", "10.0.0.5"});
        EXPECT_FALSE(a.ok) << c.typed;
        EXPECT_EQ(a.entry, "") << c.typed;
        EXPECT_EQ(a.message, c.message) << c.typed;
        EXPECT_EQ(a.candidates, c.candidates) << c.typed;
    }
    // A candidate picked at the desk checks in that entry.
    const auto a = d.checkIn("1003 张三 研发部", How::Desk);
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.entry, "1003 张三 研发部");
    EXPECT_EQ(d.status().checkedIn, 1u);
    EXPECT_EQ(d.phoneMisses(), 3u);
}

TEST_F(PhoneDeskTest, RegistrationOncePerPhoneAlsoAfterARestartAndNeverAmbiguous) {
    auto& d = desk({true, false, true}, {"1001 张三"});
    auto a = d.checkIn("张三 王五", How::Phone, {"aa11", "10.0.0.5"});
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.message, "这个名字与名单中的人重名，不能登记，请到签到台登记");
    EXPECT_EQ(d.checkIn("张三 王五", How::Desk).message,
              "不能登记：“张三 王五”与名单中的人重名，请换一种写法");
    EXPECT_TRUE(d.checkIn("王五", How::Phone, {"aa11", "10.0.0.5"}).ok);
    const std::string once = "这部手机已经登记过了，每部手机只能登记一人";
    EXPECT_EQ(d.checkIn("赵六", How::Phone, {"bb22", "10.0.0.5"}).message, once);
    EXPECT_EQ(d.checkIn("赵六", How::Phone, {"aa11", "10.0.0.6"}).message, once);
    // A registered name is an entry's part as well.
    EXPECT_FALSE(d.checkIn("王五 钱七", How::Phone, {"cc33", "10.0.0.7"}).ok);
    EXPECT_TRUE(d.checkIn("张三", How::Phone, {"cc33", "10.0.0.7"}).ok); // the listed one
    EXPECT_EQ(d.phoneMisses(), 2u); // the phones' two refused as sharing a part

    auto& again = desk({true, false, true}, {"1001 张三"});
    EXPECT_EQ(again.status().total, 2u);
    EXPECT_EQ(again.checkIn("赵六", How::Phone, {"dd44", "10.0.0.5"}).message, once);
    EXPECT_EQ(again.checkIn("赵六", How::Phone, {"aa11", "10.0.0.8"}).message, once);
    // The phone that checked in a listed entry has registered nobody.
    EXPECT_TRUE(again.checkIn("赵六", How::Phone, {"cc33", "10.0.0.7"}).ok);
    EXPECT_EQ(again.status().total, 3u);
}

// A save that fails takes back everything the attempt added: the entry, the total, the
// count of check-ins and the phone's registration and person; whichever file fails.
TEST_F(PhoneDeskTest, AFailedSaveTakesBackEverythingTheAttemptAdded) {
    for (const bool phonesFail : {true, false}) {
        SCOPED_TRACE(phonesFail ? "签到设备.txt fails" : "签到记录.txt fails");
        (phonesFail ? phonesPath : recordPath) = "/dev/full";
        auto& d = desk({true, true, true}, {"1001 张三"});
        const Device phone{"aa11", "10.0.0.5"};
        const std::string failed = "签到没有保存成功，请再试一次或联系工作人员";
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto a = d.checkIn("王五", How::Phone, phone);
            EXPECT_FALSE(a.ok);
            EXPECT_EQ(a.entry, "");
            // Not 已经登记过 nor 已经为…签到 the second time: the phone holds nothing.
            EXPECT_EQ(a.message, failed);
            EXPECT_EQ(d.status().total, 1u);
            EXPECT_EQ(d.status().checkedIn, 0u);
            EXPECT_EQ(d.checkedInEntries(), std::vector<std::string>{});
        }
        EXPECT_EQ(d.checkIn("1001", How::Phone, phone).message, failed);
        if (!phonesFail) { // the desk writes no phone's line
            EXPECT_EQ(d.checkIn("王五", How::Desk).message,
                      "签到没有保存成功，请检查磁盘后再试一次");
        }
        EXPECT_EQ(d.status().total, 1u);
        EXPECT_EQ(d.status().checkedIn, 0u);
        EXPECT_TRUE(d.status().latest.empty());
        recordPath = dir.file("签到记录.txt");
        phonesPath = dir.file("签到设备.txt");
    }
    // Nothing of the failed attempts is read back; the phone may register now.
    auto& d = desk({true, true, true}, {"1001 张三"});
    EXPECT_EQ(d.status().total, 1u);
    EXPECT_TRUE(d.checkIn("王五", How::Phone, {"aa11", "10.0.0.5"}).ok);
    EXPECT_EQ(d.status().total, 2u);
}

// The phone is bound before its lines are written: of many tries at once from one phone,
// one checks somebody in.
TEST_F(PhoneDeskTest, ManyTriesAtOnceFromOnePhoneCheckInOnePerson) {
    std::vector<std::string> list;
    for (int i = 0; i < 64; ++i) {
        list.push_back(std::to_string(2000 + i));
    }
    auto& d = desk({}, list);
    std::atomic<int> ok{0};
    std::vector<std::thread> phones;
    for (int t = 0; t < 8; ++t) {
        phones.emplace_back([&, t] {
            for (int i = t; i < 64; i += 8) {
                ok += d.checkIn(std::to_string(2000 + i), How::Phone, {"aa11", "10.0.0.5"}).ok;
            }
        });
    }
    for (std::thread& phone : phones) {
        phone.join();
    }
    EXPECT_EQ(ok.load(), 1);
    EXPECT_EQ(d.status().checkedIn, 1u);
    EXPECT_EQ(checkin::parsePhones(platform::readFile(phonesPath).value_or("")).size(), 1u);
}

TEST(PhoneRecord, LinesAndWhatIsReadBack) {
    EXPECT_EQ(checkin::phoneLine({"ab", "10.0.0.5", "1001\t张三\r\n"}),
              "ab\t10.0.0.5\t1001 张三  \n");
    const std::string bytes = "ab\t10.0.0.5\t1001 张三\n"
                              "\t10.0.0.6\t王五\n"   // no mark: kept
                              "ab\t\t王五\n"         // no address
                              "ab\t10.0.0.7\t\n"     // no entry
                              "ab\t10.0.0.7\tx\ty\n" // a field too many
                              "ab 10.0.0.7 x\n"
                              "cd\t10.0.0.8\t赵六"; // cut short
    const auto phones = checkin::parsePhones(bytes);
    ASSERT_EQ(phones.size(), 2u);
    EXPECT_EQ(phones[0].mark, "ab");
    EXPECT_EQ(phones[0].address, "10.0.0.5");
    EXPECT_EQ(phones[0].entry, "1001 张三");
    EXPECT_EQ(phones[1].mark, "");
    EXPECT_EQ(phones[1].entry, "王五");
}

} // namespace
