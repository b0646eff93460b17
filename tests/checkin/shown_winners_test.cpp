/*
 * Checks how the text of draw results becomes the winner list that is shown. Lines built in GBK by
 * the program's own writers go in joined in the order drawn; levels with UTF-8 entries come out,
 * less the places given up. Masking changes how an entry reads but not which places remain, so the
 * same results are read with it on and off.
 */
#include "checkin/shown_winners.h"

#include "core/result_lines.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace {

using checkin::LevelWinners;

// Positions count from 1 in GBK bytes, both ends included: 13812345678 keeps 138 and 5678.
core::DrawOptions masking(bool on) {
    core::DrawOptions options;
    options.maskEnabled = on;
    options.maskFrom = "4";
    options.maskTo = "7";
    options.maskText = "****";
    return options;
}

std::string won(const char* entry, const char* level) {
    return core::winnerLine(platform::gbk(entry), platform::gbk(level));
}

std::string forfeit(const char* entry) {
    return core::forfeitLine(platform::gbk(entry));
}

TEST(EntryAsShown, MaskedByWholeCharactersOnlyWhileMaskingIsOn) {
    struct Case {
        const char* entry;
        bool on;
        const char* shown;
    };
    // The entries are UTF-8 here, yet the positions hold for their GBK form, two bytes to a
    // Chinese character. In 王五 byte 4 is the second half of 五, so all of 五 goes and 王 stays.
    const Case cases[] = {
        {"13812345678 张三", true, "138****5678 张三"},
        {"13812345678 张三", false, "13812345678 张三"},
        // Bytes 4 to 7 cut 三 and the space: the whole characters go.
        {"张三丰 1001", true, "张****1001"},
        {"张三丰 1001", false, "张三丰 1001"},
        {"王五", true, "王****"},
    };
    for (const Case& c : cases) {
        const std::string shown = checkin::entryAsShown(c.entry, masking(c.on));
        EXPECT_EQ(shown, c.shown) << c.entry;
        EXPECT_EQ(shown.find("\xEF\xBF\xBD"), std::string::npos) << c.entry; // no U+FFFD
    }
}

TEST(ShownWinners, ByLevelInTheOrderDrawnWithoutWhoGaveThePlaceUp) {
    const std::string results = won("13812345678 张三", "一等奖") +
                                won("13900001111 李四", "二等奖") +
                                won("13700002222 王五", "一等奖") + forfeit("13812345678 张三") +
                                won("13600003333 赵六", "三等奖") + forfeit("13600003333 赵六");
    const std::vector<LevelWinners> masked = checkin::shownWinners(results, masking(true));
    ASSERT_EQ(masked.size(), 2u); // 三等奖's only winner gave it up
    // 一等奖 stays first although 王五, its remaining winner, was drawn after 李四.
    EXPECT_EQ(masked[0].level, "一等奖");
    EXPECT_EQ(masked[0].shown, std::vector<std::string>{"137****2222 王五"});
    EXPECT_EQ(masked[1].level, "二等奖");
    EXPECT_EQ(masked[1].shown, std::vector<std::string>{"139****1111 李四"});

    const std::vector<LevelWinners> whole = checkin::shownWinners(results, masking(false));
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].shown, std::vector<std::string>{"13700002222 王五"});
    EXPECT_EQ(whole[1].shown, std::vector<std::string>{"13900001111 李四"});
}

// The same entry drawn twice: a forfeit gives up the latest place only, as on the stage.
TEST(ShownWinners, AForfeitTakesTheLatestPlaceOfItsEntry) {
    // The forfeit line names no level, so its place is found by entry: 一等奖, drawn last, goes and
    // 二等奖 stays.
    const std::string results =
        won("1001 张三", "二等奖") + won("1001 张三", "一等奖") + forfeit("1001 张三");
    const std::vector<LevelWinners> levels = checkin::shownWinners(results, masking(false));
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].level, "二等奖");
    EXPECT_EQ(levels[0].shown, std::vector<std::string>{"1001 张三"});
}

} // namespace
