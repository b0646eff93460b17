#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/settings_cipher.h"
#include "settings/settings_file.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace {

using platform::gbk;
using testing_support::TempDir;

std::set<std::string> entriesOf(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class SettingsFileTest : public ::testing::Test {
  protected:
    void put(const std::string& bytes) { ASSERT_TRUE(platform::writeFile(path, bytes)); }
    std::string content() const { return platform::readFile(path).value_or("<missing>"); }

    TempDir dir;
    std::string path = dir.file("peizhi.a");
    settings::SettingsFile file{path};
};

TEST_F(SettingsFileTest, ReadsWithNamesGivenInUtf8) {
    put(gbk("[zbt]\r\n界面大小=窗口\r\n滚动速度= 50 \r\n"));
    EXPECT_EQ(file.readValue("zbt", "界面大小"), gbk("窗口"));
    EXPECT_EQ(file.readValue("ZBT", "滚动速度"), "50");
    EXPECT_EQ(file.readValue("zbt", "自动停止"), "");
    EXPECT_EQ(file.readValue("zbt", "自动停止", "0"), "0");
}

TEST_F(SettingsFileTest, AMissingFileGivesTheFallback) {
    EXPECT_EQ(file.readValue("zbt", "zbt", gbk("某某公司现场抽奖仪式")),
              gbk("某某公司现场抽奖仪式"));
    EXPECT_FALSE(platform::fileExists(path));
}

TEST_F(SettingsFileTest, EveryWriteGoesToTheFile) {
    file.writeValue("zbt", "滚动速度", "50");
    EXPECT_EQ(content(), gbk("[zbt]\r\n滚动速度=50\r\n"));
    file.writeValue("zbt", "滚动速度", "60");
    file.writeValue("jindu", "计数1", "2");
    file.writeValue("zbt", "中奖提示", gbk("恭喜："));
    EXPECT_EQ(content(), gbk("[zbt]\r\n滚动速度=60\r\n中奖提示=恭喜：\r\n[jindu]\r\n计数1=2\r\n"));
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"peizhi.a"});
}

TEST_F(SettingsFileTest, AWriteKeepsTheHiddenAttribute) {
    put("");
    platform::setHidden(path, true);
    file.writeValue("zbt", "k", "v");
    EXPECT_TRUE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNotOverwritten) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    put(gbk("[zbt]\r\n界面大小=窗口\r\n"));
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    file.writeValue("zbt", "k", "v");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(content(), gbk("[zbt]\r\n界面大小=窗口\r\n"));
}

TEST_F(SettingsFileTest, APlainFileIsLeftAloneEvenWithKeysMissing) {
    const std::string plain = gbk("[zbt]\r\n界面大小=窗口\r\n");
    put(plain);
    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), plain);
    EXPECT_FALSE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, AnEncipheredFileIsDecipheredAndHidden) {
    const std::string plain = gbk("[zbt]\r\n界面大小=全屏\r\n特等奖=汽车\r\n");
    put(settings::encipherSettings(plain, "wqnbx"));
    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), plain);
    EXPECT_TRUE(platform::isHidden(path));
    EXPECT_EQ(file.readValue("zbt", "特等奖"), gbk("汽车"));
}

TEST_F(SettingsFileTest, AnEncipheredTextWithoutTheModeKeyIsDecipheredToo) {
    const std::string plain = gbk("[zbt]\r\n特等奖=汽车\r\n");
    put(settings::encipherSettings(plain, "wqnbx"));
    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), plain);
}

TEST_F(SettingsFileTest, AMissingFileBecomesAnEmptyHiddenFile) {
    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), "");
    EXPECT_TRUE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, AnEmptyFileStaysEmptyAndIsHidden) {
    put("");
    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), "");
    EXPECT_TRUE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, UnreadableBytesAreKeptAsideAndNeverOverwritten) {
    const std::string garbage("\x01\x02 not settings \xff\0", 18);
    put(garbage);
    EXPECT_FALSE(file.probeAndDecipher());
    EXPECT_EQ(content(), "");
    EXPECT_TRUE(platform::isHidden(path));
    EXPECT_EQ(platform::readFile(dir.file("peizhi.a.unreadable")), garbage);

    // A second bad start keeps the first copy and puts the new bytes beside it.
    const std::string other = settings::encipherSettings("[zbt]\r\nk=v\r\n", "abcde");
    put(other);
    EXPECT_FALSE(file.probeAndDecipher());
    EXPECT_EQ(content(), "");
    EXPECT_EQ(platform::readFile(dir.file("peizhi.a.unreadable")), garbage);
    EXPECT_EQ(platform::readFile(dir.file("peizhi.a.unreadable.2")), other);
}

TEST_F(SettingsFileTest, APlainFileWithoutTheModeKeyIsKeptAside) {
    const std::string plain = gbk("[zbt]\r\n特等奖=汽车\r\n");
    put(plain);
    EXPECT_FALSE(file.probeAndDecipher());
    EXPECT_EQ(content(), "");
    EXPECT_EQ(platform::readFile(file.unreadableCopyPath()), std::nullopt);
    EXPECT_EQ(platform::readFile(dir.file("peizhi.a.unreadable")), plain);
}

TEST_F(SettingsFileTest, UnreadableCopyPathPicksTheFirstFreeName) {
    EXPECT_EQ(file.unreadableCopyPath(), dir.file("peizhi.a.unreadable"));
    ASSERT_TRUE(platform::writeFile(dir.file("peizhi.a.unreadable"), "1"));
    EXPECT_EQ(file.unreadableCopyPath(), dir.file("peizhi.a.unreadable.2"));
    ASSERT_TRUE(platform::writeFile(dir.file("peizhi.a.unreadable.2"), "2"));
    EXPECT_EQ(file.unreadableCopyPath(), dir.file("peizhi.a.unreadable.3"));
}

TEST_F(SettingsFileTest, EncipherInPlaceThenProbeRestoresTheText) {
    const std::string plain = gbk("[zbt]\r\n界面大小=窗口\r\n[jindu]\r\n计数1=3\r\n");
    put(plain);
    file.encipherInPlace();
    EXPECT_EQ(content(), settings::encipherSettings(plain, "wqnbx"));
    EXPECT_TRUE(platform::isHidden(path));
    EXPECT_EQ(file.readValue("zbt", "界面大小"), "");

    EXPECT_TRUE(file.probeAndDecipher());
    EXPECT_EQ(content(), plain);
    EXPECT_TRUE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, EncipherInPlaceKeepsAnEmptyFileEmpty) {
    put("");
    file.encipherInPlace();
    EXPECT_EQ(content(), "");
    EXPECT_TRUE(platform::isHidden(path));
}

TEST_F(SettingsFileTest, AnotherPassPhraseIsUsedBothWays) {
    settings::SettingsFile own(path, "abcde");
    const std::string plain = gbk("[zbt]\r\n界面大小=窗口\r\n");
    put(plain);
    own.encipherInPlace();
    EXPECT_EQ(content(), settings::encipherSettings(plain, "abcde"));
    EXPECT_TRUE(own.probeAndDecipher());
    EXPECT_EQ(content(), plain);
}

} // namespace
