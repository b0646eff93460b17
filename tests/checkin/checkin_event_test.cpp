/*
 * Checks how the check-in's settings are read and stored, which address its pages are offered
 * under, and how the people checked in become the new draw list. The settings tests write raw
 * values into a temporary settings file and read them back through checkInSettings, so defaults
 * and fallbacks show. The address tests pass interface lists in as plain data and need no network.
 * The last test runs a whole replacement, where the list file, its dated copy and the settings
 * file have to agree afterwards.
 */
#include "checkin/checkin_event.h"
#include "checkin/list_replacement.h"

#include "core/prize_table.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

namespace keys = settings::keys;

TEST(CheckInSettings, DefaultsAndAStoredTokenThatStays) {
    testing_support::TempDir dir;
    settings::SettingsFile file(dir.file("peizhi.a"));
    // Reading settings that hold no token creates one and stores it at once. Without that, each
    // read would give another token and the addresses already handed out would stop working.
    const auto first = checkin::checkInSettings(file);
    EXPECT_EQ(first.port, 8750);
    EXPECT_EQ(first.token.size(), 32u);
    EXPECT_FALSE(first.openRegistration);
    EXPECT_EQ(file.readValue(keys::qiandao, keys::checkInToken), first.token);
    EXPECT_EQ(checkin::checkInSettings(file).token, first.token);

    file.writeValue(keys::qiandao, keys::checkInPort, "9000");
    // Chinese setting values are stored in GBK, so the test encodes them before it writes them
    // raw.
    file.writeValue(keys::qiandao, keys::openRegistration, platform::gbk("真"));
    const auto second = checkin::checkInSettings(file);
    EXPECT_EQ(second.port, 9000);
    EXPECT_TRUE(second.openRegistration);
    // 0 and 65536 lie just outside the range of usable ports, 80x has a trailing letter, and the
    // others are negative or empty. Each falls back to the default 8750 and not to the 9000 stored
    // before.
    for (const char* bad : {"0", "65536", "80x", "-1", ""}) {
        file.writeValue(keys::qiandao, keys::checkInPort, bad);
        EXPECT_EQ(checkin::checkInSettings(file).port, 8750) << bad;
    }
    // The wall counts as closed while nothing has been stored.
    EXPECT_FALSE(checkin::wallOpen(file));
    checkin::setWallOpen(file, true);
    EXPECT_TRUE(checkin::wallOpen(file));
    EXPECT_EQ(file.readValue(keys::qiandao, keys::checkInOpen), platform::gbk("真"));
}

TEST(CheckInSettings, OnePhoneOnePersonUnlessSetToFalse) {
    testing_support::TempDir dir;
    settings::SettingsFile file(dir.file("peizhi.a"));
    EXPECT_TRUE(checkin::checkInSettings(file).onePhoneOnePerson);
    // Just the exact value 假 turns the rule off. An absent, empty or unknown value leaves it on,
    // so a damaged setting does not lift the limit; open registration, by contrast, is off by
    // default.
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"假", false}, {"真", true}, {"", true}, {"不", true}};
    for (const auto& c : cases) {
        file.writeValue(keys::qiandao, keys::onePhoneOnePerson, platform::gbk(c.value));
        EXPECT_EQ(checkin::checkInSettings(file).onePhoneOnePerson, c.on) << c.value;
    }
}

TEST(PagesAddress, ChosenThenDefaultRouteThenAnyThenNone) {
    // docker0 comes first on purpose of the last fallback: it is picked when there is neither a
    // chosen address nor a default route.
    const std::vector<platform::InterfaceAddress> all = {
        {"docker0", "172.17.0.1"}, {"wlp2s0", "192.168.1.23"}, {"eth0", "10.0.0.5"}};
    EXPECT_EQ(checkin::pagesAddress("", all, "wlp2s0"), "192.168.1.23");
    EXPECT_EQ(checkin::pagesAddress("10.0.0.5", all, "wlp2s0"), "10.0.0.5");
    // A chosen address that no interface has now is passed over, and the default route's interface
    // decides, as if nothing had been chosen.
    EXPECT_EQ(checkin::pagesAddress("10.9.9.9", all, "wlp2s0"), "192.168.1.23");
    EXPECT_EQ(checkin::pagesAddress("", all, std::nullopt), "172.17.0.1");
    // With no interfaces there is no address at all, even though a default route is named.
    EXPECT_EQ(checkin::pagesAddress("", {}, "wlp2s0"), std::nullopt);
    EXPECT_EQ(checkin::pagesUrl("192.168.1.23", 8750, "ab"), "http://192.168.1.23:8750/t/ab/");
}

TEST(AddressChoice, OfferedChoicesAndWhatATextNames) {
    const std::vector<platform::InterfaceAddress> all = {{"wlp2s0", "192.168.1.23"},
                                                         {"eth0", "10.0.0.5"}};
    // The interface of the default route carries the extra mark 默认; with no default route, as
    // below, no choice does.
    EXPECT_EQ(checkin::addressChoices(all, "wlp2s0"),
              (std::vector<std::string>{"192.168.1.23（wlp2s0，默认）", "10.0.0.5（eth0）"}));
    EXPECT_EQ(checkin::addressChoices(all, std::nullopt)[0], "192.168.1.23（wlp2s0）");
    const struct {
        const char* text;
        std::optional<std::string> address;
    } cases[] = {
        {"", ""},
        {"  ", ""},
        {"10.0.0.5（eth0）", "10.0.0.5"},
        {"192.168.1.23（wlp2s0，默认）", "192.168.1.23"},
        {" 10.0.0.5 ", "10.0.0.5"},
        {"10.0.0.50", std::nullopt},
        {"10.0.0.5x", std::nullopt},
        {"10.0.0", std::nullopt},
        {"自动", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(checkin::chosenAddressOf(c.text, all), c.address) << c.text;
    }

    testing_support::TempDir dir;
    settings::SettingsFile file(dir.file("peizhi.a"));
    checkin::setChosenAddress(file, "10.0.0.5");
    EXPECT_EQ(checkin::checkInSettings(file).chosenAddress, "10.0.0.5");
    // Storing the empty text takes an earlier choice back.
    checkin::setChosenAddress(file, "");
    EXPECT_EQ(checkin::checkInSettings(file).chosenAddress, "");
}

TEST(ReplaceListWithCheckedIn, DatedCopyGb18030OneCommitAndTheWallClosed) {
    testing_support::TempDir dir;
    // The old list is kept as GBK bytes with CRLF, so the dated copy can be compared byte for
    // byte.
    const std::string oldList = platform::gbk("1001 张三\r\n1002 李四\r\n");
    ASSERT_TRUE(platform::writeFile(dir.file("抽奖号码库.txt"), oldList));
    settings::SettingsFile file(dir.file("peizhi.a"));
    file.writeValue(keys::zbt, keys::interfaceMode, "全屏");
    checkin::setWallOpen(file, true);
    // The time is passed in, so the copy's name is known beforehand. The single digits 5 and 7
    // appear in it without a leading zero.
    const QDateTime now(QDate(2026, 12, 15), QTime(19, 5, 7));

    // 𠮷 has a code in GB18030 but none in plain GBK, and the markup has to reach the file
    // unchanged.
    const auto done = checkin::replaceListWithCheckedIn(QString::fromStdString(dir.path()), file,
                                                        {"1002 李四", "𠮷野 <b>"}, now);
    ASSERT_TRUE(done.replaced) << done.problem.toStdString();
    EXPECT_EQ(done.keptAs, QStringLiteral("抽奖号码库_2026年12月15日19时5分7秒.txt"));
    EXPECT_EQ(platform::readFile(dir.file(done.keptAs.toStdString())), oldList);
    EXPECT_EQ(platform::readFile(dir.file("抽奖号码库.txt")),
              platform::gbk("1002 李四\r\n𠮷野 <b>\r\n"));
    // Replacing the list also closes the wall, while the unrelated setting checked next keeps its
    // value.
    EXPECT_FALSE(checkin::wallOpen(file));
    EXPECT_EQ(file.readValue(keys::zbt, keys::interfaceMode), "全屏");
    // No commit file may remain once the replacement is done.
    EXPECT_FALSE(platform::fileExists(dir.file(".quorvane-commit")));

    // Nobody checked in: nothing changes.
    checkin::setWallOpen(file, true);
    // The wall was opened again just before, so a refused replacement that still closed it would
    // be noticed. An empty result must not wipe the list; the caller gets a problem text instead.
    const auto none =
        checkin::replaceListWithCheckedIn(QString::fromStdString(dir.path()), file, {}, now);
    EXPECT_FALSE(none.replaced);
    EXPECT_FALSE(none.problem.isEmpty());
    EXPECT_TRUE(checkin::wallOpen(file));
    EXPECT_EQ(platform::readFile(dir.file("抽奖号码库.txt")),
              platform::gbk("1002 李四\r\n𠮷野 <b>\r\n"));
}

} // namespace
