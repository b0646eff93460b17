/*
 * Checks the winner look-up and the page that carries its answer. Both work from the same levels,
 * whose phone numbers are already masked. The look-up answers in plain text and leaves escaping to
 * the page, which takes the levels and that answer together.
 */
#include "checkin/web_pages.h"

#include <gtest/gtest.h>

namespace {

using checkin::LevelWinners;

const std::vector<LevelWinners> kLevels = {
    {"一等奖", {"138****5678 张三", "<b>赵六</b>"}},
    {"二等奖", {"139****1111 李四", "137****2222 张三"}},
};

// The look-up sees only what the page shows: typing the hidden digits, whole or in part,
// finds nothing that typing the visible part would not.
TEST(LookUpWinner, MatchesOnlyTheShownText) {
    struct Case {
        const char* typed;
        const char* finding;
    };
    // The typed text must match as a whole once outer spaces are dropped: 13812345678 张三 fails
    // although 张三 alone matches. 张三 stands in both levels, so the answer asks for a number instead
    // of naming a level.
    const Case cases[] = {
        {"138****5678", "恭喜！138****5678 张三 中了 一等奖"},
        {" 李四 ", "恭喜！139****1111 李四 中了 二等奖"},
        {"138****5678 张三", "恭喜！138****5678 张三 中了 一等奖"},
        {"<b>赵六</b>", "恭喜！<b>赵六</b> 中了 一等奖"},
        {"张三", "有多位同名，请输入工号"},
        {"13812345678", "暂时没有找到您的名字"},
        {"13812345678 张三", "暂时没有找到您的名字"},
        {"1381234", "暂时没有找到您的名字"},
        {"13900001111", "暂时没有找到您的名字"},
    };
    for (const Case& c : cases) {
        const auto lookup = checkin::lookUpWinner(kLevels, c.typed);
        ASSERT_TRUE(lookup.has_value()) << c.typed;
        EXPECT_EQ(lookup->finding, c.finding) << c.typed;
    }
    // Blank input gives no look-up at all, unlike a name that is not found.
    EXPECT_FALSE(checkin::lookUpWinner(kLevels, " \t").has_value());
}

TEST(WinnersPage, ShowsTheLevelsEscapedWithTheFinding) {
    // The typed text returns in a value attribute, so it needs escaping as the entries do.
    const std::string page =
        checkin::winnersPage(kLevels, checkin::lookUpWinner(kLevels, "<script>"));
    EXPECT_NE(page.find("<h2>一等奖</h2>"), std::string::npos);
    EXPECT_NE(page.find("<td>138****5678 张三</td>"), std::string::npos);
    EXPECT_NE(page.find("<td>&lt;b&gt;赵六&lt;/b&gt;</td>"), std::string::npos);
    EXPECT_NE(page.find("value=\"&lt;script&gt;\""), std::string::npos);
    EXPECT_NE(page.find("暂时没有找到您的名字"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(checkin::winnersPage({}, std::nullopt).find("还没有开奖"), std::string::npos);
}

} // namespace
