/*
 * Checks how the draw settings in the [zbt] section of a settings file reach a DrawSession. Most
 * tests hand UTF-8 lines to the fixture's load, which writes them as GBK into a temporary
 * directory, fills a session with improbable values and runs loadDrawSettings over it. A default
 * found afterwards therefore proves that the loader assigned the field. Further cases cover keys
 * that count only when a companion key holds a value, and the special spellings of progress words,
 * hints and flags. Loaded texts stay in GBK, so expected Chinese texts go through gbk as well.
 */
#include "core/draw_session.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/draw_settings.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::gbk;
using testing_support::TempDir;

// A session whose every loaded field holds something no rule would give, so that each check
// shows the loader set the field.
core::DrawSession scribbledSession() {
    core::DrawSession session;
    for (auto& level : session.levels) {
        // The trailing 4 and 3 are draw state that a load must leave alone;
        // AnEmptyFileGivesEveryDefault looks for exactly these numbers.
        level = {"old", "old", "old", "old", 4, 3};
    }
    auto& o = session.options;
    // An absent flag key has to give false, so a flag the loader skipped would stay true and be
    // noticed.
    o.allowRepeats = o.effectsDisabled = o.hideButtons = o.englishButtons = o.maskEnabled = true;
    o.scrollSpeed = o.autoStopSeconds = o.fireworksSeconds = o.maskFrom = o.maskTo = o.maskText =
        o.winnerPrefix = o.levelPrompt = o.drawnWord = o.countWord = o.pictureWidth =
            o.pictureHeight = "old";
    // No test expects a negative period, so -1 after a load can only be a leftover.
    session.scrollPeriodMs = -1;
    return session;
}

// GoogleTest builds a new fixture for each test, so tests share no file. The missing-file test
// relies on nothing existing at path until something writes it.
class DrawSettingsTest : public ::testing::Test {
  protected:
    // Loads from a settings file with the given UTF-8 lines under [zbt].
    core::DrawSession load(const std::string& zbtLines) {
        // A fatal ASSERT compiles only in functions returning void, hence EXPECT here. The tests
        // that call load in a loop rely on each write replacing the previous contents.
        EXPECT_TRUE(platform::writeFile(path, gbk("[zbt]\r\n" + zbtLines)));
        core::DrawSession session = scribbledSession();
        // The SettingsFile was built before this write, so the checks hold only if it reads the
        // current contents and not those from its construction.
        settings::loadDrawSettings(file, session);
        return session;
    }

    // Members are initialised in declaration order: path needs dir, and file needs path, so the
    // three must stay in this order.
    TempDir dir;
    std::string path = dir.file("peizhi.a");
    settings::SettingsFile file{path};
};

TEST_F(DrawSettingsTest, AnEmptyFileGivesEveryDefault) {
    const core::DrawSession session = load("");
    for (const auto& level : session.levels) {
        EXPECT_EQ(level.name, "");
        EXPECT_EQ(level.quota, "");
        EXPECT_EQ(level.perDraw, "1");
        EXPECT_EQ(level.columns, "1");
        // Draw state is no setting.
        EXPECT_EQ(level.drawnCount, 4);
        EXPECT_EQ(level.finishedMark, 3);
    }
    const auto& o = session.options;
    EXPECT_FALSE(o.allowRepeats);
    EXPECT_FALSE(o.effectsDisabled);
    EXPECT_FALSE(o.hideButtons);
    EXPECT_FALSE(o.englishButtons);
    EXPECT_FALSE(o.maskEnabled);
    EXPECT_EQ(o.scrollSpeed, "30");
    // The speed is held twice, as the setting's text and as a number taken from it, and both have
    // to receive the default.
    EXPECT_EQ(session.scrollPeriodMs, 30);
    EXPECT_EQ(o.autoStopSeconds, "0");
    EXPECT_EQ(o.fireworksSeconds, "4");
    EXPECT_EQ(o.maskFrom, "4");
    EXPECT_EQ(o.maskTo, "7");
    EXPECT_EQ(o.maskText, "****");
    EXPECT_EQ(o.winnerPrefix, gbk("恭喜："));
    EXPECT_EQ(o.levelPrompt, gbk("选择奖项等级："));
    EXPECT_EQ(o.drawnWord, gbk("已抽取"));
    EXPECT_EQ(o.countWord, gbk("名"));
    EXPECT_EQ(o.pictureWidth, "270");
    EXPECT_EQ(o.pictureHeight, "220");
}

// Nothing is written before loading, so the path has no file behind it. One level name, one GBK
// text and the parsed period stand for the rest.
TEST_F(DrawSettingsTest, AMissingFileGivesTheDefaultsToo) {
    core::DrawSession session = scribbledSession();
    settings::loadDrawSettings(file, session);
    EXPECT_EQ(session.levels[0].name, "");
    EXPECT_EQ(session.options.winnerPrefix, gbk("恭喜："));
    EXPECT_EQ(session.scrollPeriodMs, 30);
}

TEST_F(DrawSettingsTest, EveryStoredValueIsLoaded) {
    const core::DrawSession s =
        load("特等奖=汽车\r\n一等奖=手机\r\n七等奖=Pen\r\n"
             "特等奖人数=1\r\n一等奖人数=５\r\n"
             "特等奖一次抽取人数=1\r\n一等奖一次抽取人数=5\r\n"
             "列1=1\r\n列2=3\r\n"
             "滚动速度=50\r\n自动停止=10\r\n烟花时间=6\r\n"
             "是否允许重复=真\r\n禁用特效=真\r\n不显示按钮=真\r\n是否英文按钮=真\r\n屏蔽启用=真\r\n"
             "屏蔽左=2\r\n屏蔽右=5\r\n屏蔽字符=##\r\n"
             "已抽取=已产生\r\n已抽取多少人=位\r\n中奖提示=恭喜恭喜\r\n抽奖等级提示=现在抽取\r\n"
             "奖品图片宽=300\r\n奖品图片高=200\r\n");
    EXPECT_EQ(s.levels[0].name, gbk("汽车"));
    EXPECT_EQ(s.levels[1].name, gbk("手机"));
    // 二等奖 is left out of the file. Its gap must neither stop the loader nor shift the later
    // levels, as 七等奖 at index 7 shows.
    EXPECT_EQ(s.levels[2].name, "");
    EXPECT_EQ(s.levels[7].name, "Pen");
    EXPECT_EQ(s.levels[0].quota, "1");
    // A quota stays text exactly as typed: the full-width digit is not turned into "5".
    EXPECT_EQ(s.levels[1].quota, gbk("５"));
    EXPECT_EQ(s.levels[2].quota, "");
    EXPECT_EQ(s.levels[1].perDraw, "5");
    // The 列 keys count from 1 and the levels from 0, so 列2 belongs to levels[1].
    EXPECT_EQ(s.levels[1].columns, "3");
    const auto& o = s.options;
    EXPECT_EQ(o.scrollSpeed, "50");
    EXPECT_EQ(s.scrollPeriodMs, 50);
    EXPECT_EQ(o.autoStopSeconds, "10");
    EXPECT_EQ(o.fireworksSeconds, "6");
    EXPECT_TRUE(o.allowRepeats);
    EXPECT_TRUE(o.effectsDisabled);
    EXPECT_TRUE(o.hideButtons);
    EXPECT_TRUE(o.englishButtons);
    EXPECT_TRUE(o.maskEnabled);
    EXPECT_EQ(o.maskFrom, "2");
    EXPECT_EQ(o.maskTo, "5");
    EXPECT_EQ(o.maskText, "##");
    EXPECT_EQ(o.drawnWord, gbk("已产生"));
    EXPECT_EQ(o.countWord, gbk("位"));
    EXPECT_EQ(o.winnerPrefix, gbk("恭喜恭喜"));
    EXPECT_EQ(o.levelPrompt, gbk("现在抽取"));
    EXPECT_EQ(o.pictureWidth, "300");
    EXPECT_EQ(o.pictureHeight, "200");
}

// The check receives the session loaded from zbtLines. Its assertions sit in a lambda, so what is
// needed to tell which row failed.
struct RuleCase {
    const char* what;
    std::string zbtLines;
    std::function<void(const core::DrawSession&)> check;
};

// Some keys form a group whose first key decides whether the others are read: 列1 for the columns,
// the top level's count for the per-draw counts, 屏蔽左 for the mask values, 已抽取 for the count word
// and the picture width for the height. If the first key is empty or absent, the whole group keeps
// its defaults, whatever else is stored.
TEST_F(DrawSettingsTest, ValuesReadOnlyWhenTheirFirstKeyHoldsOne) {
    const RuleCase cases[] = {
        {"columns need 列1", "列1=\r\n列2=3\r\n",
         [](const core::DrawSession& s) {
             for (const auto& level : s.levels) {
                 EXPECT_EQ(level.columns, "1");
             }
         }},
        {"columns with 列1: absent keys keep 1, empty ones are empty", "列1=2\r\n列3=\r\n",
         [](const core::DrawSession& s) {
             EXPECT_EQ(s.levels[0].columns, "2");
             // Once 列1 holds a value the other columns are judged singly: the absent 列2 falls back
             // to "1", while 列3 is present and its empty value is taken as it is.
             EXPECT_EQ(s.levels[1].columns, "1");
             EXPECT_EQ(s.levels[2].columns, "");
         }},
        {"per-draw counts need level 1's", "一等奖一次抽取人数=5\r\n",
         [](const core::DrawSession& s) {
             for (const auto& level : s.levels) {
                 EXPECT_EQ(level.perDraw, "1");
             }
         }},
        {"mask values need 屏蔽左", "屏蔽启用=真\r\n屏蔽右=9\r\n屏蔽字符=##\r\n",
         [](const core::DrawSession& s) {
             // 屏蔽启用 stands outside the mask group, so it is read although 屏蔽左 is absent and the
             // stored 9 and ## are ignored.
             EXPECT_TRUE(s.options.maskEnabled);
             EXPECT_EQ(s.options.maskFrom, "4");
             EXPECT_EQ(s.options.maskTo, "7");
             EXPECT_EQ(s.options.maskText, "****");
         }},
        {"屏蔽左 alone", "屏蔽左=1\r\n",
         [](const core::DrawSession& s) {
             EXPECT_EQ(s.options.maskFrom, "1");
             // The dependence runs one way: 屏蔽左 alone is accepted, and its companions keep their
             // defaults.
             EXPECT_EQ(s.options.maskTo, "7");
             EXPECT_EQ(s.options.maskText, "****");
         }},
        {"count word needs 已抽取", "已抽取=\r\n已抽取多少人=位\r\n",
         [](const core::DrawSession& s) {
             EXPECT_EQ(s.options.drawnWord, gbk("已抽取"));
             EXPECT_EQ(s.options.countWord, gbk("名"));
         }},
        {"picture height needs the width", "奖品图片宽=\r\n奖品图片高=100\r\n",
         [](const core::DrawSession& s) {
             EXPECT_EQ(s.options.pictureWidth, "270");
             EXPECT_EQ(s.options.pictureHeight, "220");
         }},
        {"picture width alone", "奖品图片宽=300\r\n",
         [](const core::DrawSession& s) {
             EXPECT_EQ(s.options.pictureWidth, "300");
             EXPECT_EQ(s.options.pictureHeight, "220");
         }},
        {"empty auto stop and fireworks keep theirs", "自动停止=\r\n烟花时间=\r\n",
         [](const core::DrawSession& s) {
             EXPECT_EQ(s.options.autoStopSeconds, "0");
             EXPECT_EQ(s.options.fireworksSeconds, "4");
         }},
        {"empty scroll speed", "滚动速度=\r\n",
         [](const core::DrawSession& s) {
             EXPECT_EQ(s.options.scrollSpeed, "30");
             EXPECT_EQ(s.scrollPeriodMs, 30);
         }},
        {"full-width scroll speed", "滚动速度=４５\r\n",
         [](const core::DrawSession& s) {
             EXPECT_EQ(s.options.scrollSpeed, gbk("４５"));
             // The text keeps its full-width digits, yet the number taken from it is 45.
             EXPECT_EQ(s.scrollPeriodMs, 45);
         }},
        {"scroll speed with a fraction and a unit", "滚动速度=12.9ms\r\n",
         [](const core::DrawSession& s) { EXPECT_EQ(s.scrollPeriodMs, 12); }},
        {"scroll speed without a number", "滚动速度=fast\r\n",
         [](const core::DrawSession& s) {
             EXPECT_EQ(s.options.scrollSpeed, "fast");
             // The period comes from the leading number with its fraction cut off, so 12.9ms gives
             // 12. Text without a number gives 0 and not the default 30, so code using the period
             // must be ready for 0.
             EXPECT_EQ(s.scrollPeriodMs, 0);
         }},
        {"a name with blanks around it", "二等奖=  iPad mini  \r\n",
         [](const core::DrawSession& s) { EXPECT_EQ(s.levels[2].name, "iPad mini"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a newly scribbled session from load, so nothing carries over from the row
        // before.
        c.check(load(c.zbtLines));
    }
}

// Blanks around a stored value are trimmed on reading, so a progress word could not keep its outer
// spaces. They are stored as plus signs instead: 已+抽取+ loads as 已 抽取 with a space at its end.
TEST_F(DrawSettingsTest, ProgressWordsKeepTheirSpacesAsPlus) {
    const core::DrawSession s = load("已抽取=已+抽取+\r\n已抽取多少人=+名\r\n");
    EXPECT_EQ(s.options.drawnWord, gbk("已 抽取 "));
    EXPECT_EQ(s.options.countWord, gbk(" 名"));
}

// An empty value gives the default hint, so a hint that is really empty needs the stored word
// null. The word must match in case, so NULL is ordinary text, but a blank after it is trimmed
// before the comparison.
TEST_F(DrawSettingsTest, HintsNullEmptyAndAbsent) {
    struct Case {
        std::string lines, prefix, prompt;
    };
    const Case cases[] = {
        {"中奖提示=null\r\n抽奖等级提示=null\r\n", "", ""},
        {"中奖提示=\r\n抽奖等级提示=\r\n", "恭喜：", "选择奖项等级："},
        {"", "恭喜：", "选择奖项等级："},
        {"中奖提示=NULL\r\n抽奖等级提示=null \r\n", "NULL", ""},
    };
    for (const auto& c : cases) {
        const core::DrawSession s = load(c.lines);
        EXPECT_EQ(s.options.winnerPrefix, gbk(c.prefix)) << c.lines;
        EXPECT_EQ(s.options.levelPrompt, gbk(c.prompt)) << c.lines;
    }
}

TEST_F(DrawSettingsTest, ReadFlagIsTrueForExactlyTheWordTrue) {
    struct Case {
        std::string lines;
        bool expected;
    };
    const Case cases[] = {
        {"禁用特效=真\r\n", true},
        {"禁用特效= 真 \r\n", true},
        {"禁用特效=假\r\n", false},
        {"禁用特效=真真\r\n", false},
        {"禁用特效=1\r\n", false},
        {"禁用特效=\r\n", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // readFlag needs no session, so the file is written directly. A failed write ends the test
        // here, since the check below would otherwise judge the previous row's contents.
        ASSERT_TRUE(platform::writeFile(path, gbk("[zbt]\r\n" + c.lines)));
        EXPECT_EQ(settings::readFlag(file, "禁用特效"), c.expected) << c.lines;
    }
}

} // namespace
