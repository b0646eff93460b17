/*
 * Runs event::initializeRunDirectory on a temporary folder seeded with files of an earlier draw,
 * then checks what it writes, deletes and renames. The session supplies quotas, names and options
 * that end up as key=value lines in peizhi.a, in GBK with CR LF ends. The template function is
 * also tested alone, as the text that stops at the subtitle.
 */
#include "event/software_initialization.h"
#include "platform/files.h"
#include "platform/gbk.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using platform::gbk;

TEST(SoftwareInitializationTest, TheNewSettingsFileByteForByte) {
    testing_support::TempDir dir;
    core::DrawSession session;
    session.levels[0].quota = "1";
    session.levels[1].quota = "3";
    session.levels[0].name = gbk("大奖");
    // A cleared name is written as the empty value 三等奖= and is not replaced by the default name.
    session.levels[3].name.clear();
    session.levels[2].perDraw = "5";
    // The column keys count from one, so levels[7] shows up as 列8=4.
    session.levels[7].columns = "4";
    session.options.allowRepeats = true;
    session.options.maskText = "##";
    for (const char* name : {"进度.a", "抽奖结果.txt", "底图_bak.jpg"}) {
        ASSERT_TRUE(platform::writeFile(dir.file(name), "old"));
    }
    // The password line must be gone afterwards: the old settings are replaced, not merged.
    ASSERT_TRUE(platform::writeFile(dir.file("peizhi.a"), gbk("[zbt]\r\npassword=x\r\n")));
    ASSERT_TRUE(platform::writeFile(dir.file("底图.jpg"), "picture"));

    event::initializeRunDirectory(dir.path(), session, gbk("年会"), gbk("抽奖"), "h.jsonl");

    const std::string expected = gbk(
        "[zbt]\r\n特等奖人数=1\r\n一等奖人数=3\r\n二等奖人数=\r\n三等奖人数=\r\n四等奖人数=\r\n"
        "五等奖人数=\r\n六等奖人数=\r\n七等奖人数=\r\n特等奖=大奖\r\n一等奖=一等奖\r\n"
        "二等奖=二等奖\r\n三等奖=\r\n四等奖=四等奖\r\n五等奖=五等奖\r\n六等奖=六等奖\r\n"
        "七等奖=七等奖\r\n特等奖一次抽取人数=1\r\n一等奖一次抽取人数=1\r\n二等奖一次抽取人数=5\r\n"
        "三等奖一次抽取人数=1\r\n四等奖一次抽取人数=1\r\n五等奖一次抽取人数=1\r\n"
        "六等奖一次抽取人数=1\r\n七等奖一次抽取人数=1\r\nzbt=年会\r\nfbt=抽奖\r\n"
        "界面大小=全屏\r\n滚动速度=30\r\n是否允许重复=真\r\n奖品图片宽=270\r\n奖品图片高=220\r\n"
        "不显示按钮=假\r\n屏蔽启用=假\r\n屏蔽左=4\r\n屏蔽右=7\r\n屏蔽字符=##\r\n列1=1\r\n列2=1\r\n"
        "列3=1\r\n列4=1\r\n列5=1\r\n列6=1\r\n列7=1\r\n列8=4\r\n");
    // Both sides go through UTF-8 so that a mismatch prints as readable text.
    EXPECT_EQ(platform::utf8(*platform::readFile(dir.file("peizhi.a"))), platform::utf8(expected));
    EXPECT_FALSE(platform::fileExists(dir.file("进度.a")));
    EXPECT_FALSE(platform::fileExists(dir.file("抽奖结果.txt")));
    EXPECT_FALSE(platform::fileExists(dir.file("底图.jpg")));
    // The backup held "old" before; finding "picture" shows that 底图.jpg was moved over it.
    EXPECT_EQ(platform::readFile(dir.file("底图_bak.jpg")), "picture");
    EXPECT_FALSE(platform::isHidden(dir.file("peizhi.a")));
}

TEST(SoftwareInitializationTest, TemplateHasNoLineEndAfterTheSubtitle) {
    core::DrawSession session;
    const std::string text = event::initializationTemplate(session, "A", "B");
    EXPECT_TRUE(text.starts_with("[zbt]\r\n"));
    // Whatever appends further keys must add the line break first, or they would run on into the
    // subtitle.
    EXPECT_TRUE(text.ends_with("\r\nzbt=A\r\nfbt=B"));
}

TEST(SoftwareInitializationTest, ASecondInitializationDropsTheEarlierBackup) {
    testing_support::TempDir dir;
    core::DrawSession session;
    // There is no 底图.jpg to take its place, and the stale backup still has to go.
    ASSERT_TRUE(platform::writeFile(dir.file("底图_bak.jpg"), "earlier"));
    event::initializeRunDirectory(dir.path(), session, "", "", "h.jsonl");
    EXPECT_FALSE(platform::fileExists(dir.file("底图_bak.jpg")));
    settings::SettingsFile file(dir.file("peizhi.a"));
    EXPECT_EQ(file.readValue(settings::keys::zbt, settings::keys::interfaceMode), gbk("全屏"));
}

} // namespace
