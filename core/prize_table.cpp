/*
 * Supplies the starting hint words and level names, converted through platform::gbk; the other
 * fields keep the defaults of their structs.
 */
#include "prize_table.h"

#include "platform/gbk.h"

namespace core {

DrawOptions defaultDrawOptions() {
    DrawOptions options;
    options.winnerPrefix = platform::gbk("恭喜：");
    options.levelPrompt = platform::gbk("选择奖项等级：");
    options.drawnWord = platform::gbk("已抽取");
    options.countWord = platform::gbk("名");
    return options;
}

std::array<PrizeLevel, kLevelCount> defaultLevels() {
    // Must grow with kLevelCount: an entry left out would be a null pointer handed to
    // platform::gbk.
    static constexpr std::array<const char*, kLevelCount> names = {
        "特等奖", "一等奖", "二等奖", "三等奖", "四等奖", "五等奖", "六等奖", "七等奖"};
    std::array<PrizeLevel, kLevelCount> levels;
    for (int i = 0; i < kLevelCount; ++i) {
        levels[i].name = platform::gbk(names[i]);
    }
    return levels;
}

} // namespace core
