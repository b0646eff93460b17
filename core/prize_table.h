#pragma once
// The prize levels and the draw options. Every numeric field holds the text the operator
// typed; readNumber/readInteger give its value at the moment it is needed.
#include <array>
#include <string>

namespace core {

constexpr int kLevelCount = 8;

struct PrizeLevel {
    std::string name;
    std::string quota;
    std::string perDraw = "1";
    std::string columns = "1";
    int drawnCount = 0;
    int finishedMark = 0;
};

struct DrawOptions {
    bool allowRepeats = false;
    std::string scrollSpeed = "30";
    std::string autoStopSeconds = "0";
    bool effectsDisabled = false;
    std::string fireworksSeconds = "4";
    bool hideButtons = false;
    bool englishButtons = false;
    bool maskEnabled = false;
    std::string maskFrom = "4";
    std::string maskTo = "7";
    std::string maskText = "****";
    std::string winnerPrefix; // GBK; see defaultDrawOptions()
    std::string levelPrompt;
    std::string drawnWord;
    std::string countWord;
    std::string pictureWidth = "270";
    std::string pictureHeight = "220";
};

// The options with their initial hint words ("恭喜：", "选择奖项等级：", "已抽取", "名").
DrawOptions defaultDrawOptions();

// The eight levels with the controls' initial names ("特等奖" … "七等奖").
std::array<PrizeLevel, kLevelCount> defaultLevels();

} // namespace core
