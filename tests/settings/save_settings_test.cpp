/*
 * Checks what saving leaves in the settings file. saveDrawOptions writes the option keys in a
 * fixed order, turning some values into stored forms that the loader can tell apart.
 * saveLevelNames writes the eight level names one after another and stops at the first repeated
 * name, so the file then holds new names before that point and old ones from there on. Its result
 * reports the index of the repeated level and lists the names that are not empty.
 */
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/save_settings.h"
#include "settings/settings_keys.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using platform::gbk;
namespace keys = settings::keys;

class SaveSettingsTest : public ::testing::Test {
  protected:
    // The fallback text separates a key that is absent from one stored empty. Turning the result
    // into UTF-8 lets the tests compare it with plain literals.
    std::string value(std::string_view key) const {
        return platform::utf8(file.readValue(keys::zbt, key, gbk("<absent>")));
    }

    testing_support::TempDir dir;
    settings::SettingsFile file{dir.file("peizhi.a")};
    core::DrawSession session;
};

TEST_F(SaveSettingsTest, OptionKeysAreWrittenInTheirOrderAndForms) {
    session.options.autoStopSeconds = "2.5";
    // Spaces are written as plus signs, the leading one included, since blanks around a value do
    // not survive reading.
    session.options.drawnWord = gbk(" 已 抽取");
    session.options.countWord = gbk("名+");
    // An empty prefix has to be stored as null, because the loader answers an empty value with the
    // default text.
    session.options.winnerPrefix.clear();
    session.options.levelPrompt = gbk("null");
    session.options.allowRepeats = true;
    // The quota is saved as typed, without a check that it is a number.
    session.levels[0].quota = "abc";
    settings::saveDrawOptions(file, session);

    const std::string text = platform::utf8(*platform::readFile(dir.file("peizhi.a")));
    const char* order[] = {"自动停止=2.5",
                           "特等奖人数=abc",
                           "七等奖人数=",
                           "滚动速度=30",
                           "特等奖一次抽取人数=1",
                           "七等奖一次抽取人数=1",
                           "是否允许重复=真",
                           "奖品图片宽=270",
                           "奖品图片高=220",
                           "列1=1",
                           "列8=1",
                           "烟花时间=4",
                           "已抽取=+已+抽取",
                           "已抽取多少人=名+",
                           "中奖提示=null",
                           "抽奖等级提示=null"};
    std::size_t at = 0;
    for (const char* line : order) {
        // Each search starts where the last line was found, so other lines may stand between but
        // the order must hold. The added CRLF makes the value match to its end: 列1=1 is not found
        // in 列1=10.
        const auto found = text.find(std::string(line) + "\r\n", at);
        ASSERT_NE(found, std::string::npos) << line << " missing or out of order in\n" << text;
        at = found;
    }
}

TEST_F(SaveSettingsTest, ADuplicateNameStopsTheSaveWhereItStands) {
    const char* stored[] = {"旧0", "旧1", "旧2", "旧3", "旧4", "旧5", "旧6", "旧7"};
    for (int n = 0; n < 8; ++n) {
        // The old names are stored first, so that a key the save never reached can be recognised.
        file.writeValue(keys::zbt, keys::levelName[n], gbk(stored[n]));
    }
    const char* names[] = {"特等奖", "一等奖", "",       "三等奖",
                           "一等奖", "五等奖", "六等奖", "七等奖"};
    for (int n = 0; n < 8; ++n) {
        session.levels[n].name = gbk(names[n]);
    }
    settings::saveDrawOptions(file, session);
    const auto saved = settings::saveLevelNames(file, session);

    ASSERT_EQ(saved.duplicateLevel, 4);
    // Index 4 repeats index 1, and index 2 is empty and therefore not listed. That leaves indexes
    // 0, 1 and 3, so listed[2] is the name at index 3.
    ASSERT_EQ(saved.listed.size(), 3u);
    EXPECT_EQ(saved.listed[2], gbk("三等奖"));
    const char* expected[] = {"特等奖", "一等奖", "", "三等奖", "旧4", "旧5", "旧6", "旧7"};
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(value(keys::levelName[n]), expected[n]) << "level " << n + 1;
    }
    // The options were saved before the names, and the stop at a duplicate does not undo them.
    EXPECT_EQ(value(keys::levelPrompt), "选择奖项等级：");
}

TEST_F(SaveSettingsTest, LatinLettersCompareWithoutCaseButGbkBytesNever) {
    EXPECT_TRUE(settings::sameLevelName("VIP", "vip"));
    EXPECT_TRUE(settings::sameLevelName(gbk("一等奖A"), gbk("一等奖a")));
    // 丄 is 81 41 and 乗... 81 61 is a different character whose trail byte is 'a'.
    EXPECT_FALSE(settings::sameLevelName("\x81\x41", "\x81\x61"));
    EXPECT_FALSE(settings::sameLevelName("VIP", "VIP "));

    session.levels[0].name = "VIP";
    session.levels[1].name = "vip";
    const auto saved = settings::saveLevelNames(file, session);
    EXPECT_EQ(saved.duplicateLevel, 1);
}

TEST_F(SaveSettingsTest, EmptyNamesAreStoredEmptyAndNotListed) {
    session.levels[2].name.clear();
    const auto saved = settings::saveLevelNames(file, session);
    EXPECT_FALSE(saved.duplicateLevel);
    EXPECT_EQ(saved.listed.size(), 7u);
    EXPECT_EQ(value(keys::levelName[2]), "");
}

} // namespace
