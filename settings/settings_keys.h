#pragma once
// Every section and key name of peizhi.a, in one place.
#include <array>
#include <string_view>

namespace settings::keys {

using Name = std::string_view;
using PerLevel = std::array<Name, 8>;

// Sections.
inline constexpr Name zbt = "zbt";
inline constexpr Name weizhi = "weizhi";
inline constexpr Name zweizhi = "zweizhi";
inline constexpr Name yanse = "yanse";
inline constexpr Name jindu = "jindu";
inline constexpr Name gongzheng = "gongzheng";
inline constexpr Name qiandao = "qiandao";
inline constexpr Name beifen = "beifen";

// Section zbt: prize levels 1..8.
inline constexpr PerLevel levelName = {"特等奖", "一等奖", "二等奖", "三等奖",
                                       "四等奖", "五等奖", "六等奖", "七等奖"};
inline constexpr PerLevel levelQuota = {"特等奖人数", "一等奖人数", "二等奖人数", "三等奖人数",
                                        "四等奖人数", "五等奖人数", "六等奖人数", "七等奖人数"};
inline constexpr PerLevel levelPerDraw = {
    "特等奖一次抽取人数", "一等奖一次抽取人数", "二等奖一次抽取人数", "三等奖一次抽取人数",
    "四等奖一次抽取人数", "五等奖一次抽取人数", "六等奖一次抽取人数", "七等奖一次抽取人数"};
inline constexpr PerLevel levelColumns = {"列1", "列2", "列3", "列4", "列5", "列6", "列7", "列8"};

// Section gongzheng: notary mode. The SHA-256 of the notary's sheet of codes (64 lower-case
// hexadecimal digits); empty or absent: no notary.
inline constexpr Name notaryCommitment = "公证承诺";

// Section zbt: options, titles and switches.
inline constexpr Name interfaceMode = "界面大小";
inline constexpr Name mainTitle = "zbt";
inline constexpr Name subtitle = "fbt";
inline constexpr Name scrollSpeed = "滚动速度";
inline constexpr Name autoStopSeconds = "自动停止";
inline constexpr Name fireworksSeconds = "烟花时间";
inline constexpr Name allowRepeats = "是否允许重复";
inline constexpr Name effectsDisabled = "禁用特效";
inline constexpr Name hideButtons = "不显示按钮";
inline constexpr Name englishButtons = "是否英文按钮";
inline constexpr Name maskEnabled = "屏蔽启用";
inline constexpr Name maskFrom = "屏蔽左";
inline constexpr Name maskTo = "屏蔽右";
inline constexpr Name maskText = "屏蔽字符";
inline constexpr Name drawnWord = "已抽取";
inline constexpr Name countWord = "已抽取多少人";
inline constexpr Name winnerPrefix = "中奖提示";
inline constexpr Name levelPrompt = "抽奖等级提示";
inline constexpr Name pictureWidth = "奖品图片宽";
inline constexpr Name pictureHeight = "奖品图片高";
inline constexpr Name backgroundMusic = "背景音乐";
inline constexpr Name winnerAlignment = "对齐方式";
inline constexpr Name resultsAlignment = "查看对齐方式";
inline constexpr Name resultsTitle = "cjjgbt";
inline constexpr Name password = "password";
// "真": the stage keeps the time of every scroll frame and writes them at the cycle end.
inline constexpr Name frameLog = "帧日志";
// "假" hides the 校验码 that the stage shows after each press; shown otherwise.
inline constexpr Name showPressCode = "显示校验码";
// 按屏幕排版: the sizes of the stage against its 1024 × 768 design, in thousandths; the sizes
// that have no key of their own (buttons, level box and labels, prize name) follow it at start.
inline constexpr Name screenFitScale = "按屏幕排版比例";
// "真": the places of the stage's elements are the operator's, Ctrl-dragged since the stage was
// last laid out for its screen; they keep their places, scaled, on another screen. "假": a
// default or 按屏幕排版 layout, laid out afresh for another screen. Saved with the places.
inline constexpr Name layoutDragged = "排版已拖动";
// "假" shows a drawn batch of one to three winners as any other batch; 大奖特写 otherwise.
inline constexpr Name topPrizeReveal = "大奖特写";

// Section weizhi.
inline constexpr Name windowWidth = "窗口宽度";
inline constexpr Name windowHeight = "窗口高度";
inline constexpr Name screenWidth = "屏幕宽度";
inline constexpr Name screenHeight = "屏幕高度";
// The name of the screen the operator chose for the stage (e.g. "HDMI-1"); empty: the primary.
inline constexpr Name stageScreen = "舞台屏幕";

// Section yanse.
inline constexpr Name backgroundColour = "界面背景颜色";
struct FontKeys {
    Name face, size, colour;
};
inline constexpr FontKeys mainTitleFont = {"主标题字体", "主标题字体大小", "主标题字体颜色"};
inline constexpr FontKeys subtitleFont = {"副标题字体", "副标题字体大小", "副标题字体颜色"};
inline constexpr FontKeys winnersFont = {"中奖人字体", "中奖人字体大小", "中奖人字体颜色"};
inline constexpr FontKeys congratsFont = {"恭喜字体", "恭喜字体大小", "恭喜字体颜色"};
inline constexpr FontKeys resultsFont = {"结果字体", "结果字体大小", "结果字体颜色"};
inline constexpr FontKeys resultsTitleFont = {"结果标题字体", "结果标题字体大小",
                                              "结果标题字体颜色"};
inline constexpr Name resultsBackground = "结果背景颜色";

// Section jindu.
inline constexpr PerLevel drawnCount = {"计数1", "计数2", "计数3", "计数4",
                                        "计数5", "计数6", "计数7", "计数8"};

// Section beifen: the folder that keeps a second copy of the event (an absolute path; empty or
// absent: none).
inline constexpr Name mirrorDirectory = "镜像目录";

// Section zweizhi: left and top of the eleven movable elements.
struct PositionKeys {
    Name left, top;
};
inline constexpr PositionKeys mainTitlePosition = {"标签1左边", "标签1顶边"};
inline constexpr PositionKeys subtitlePosition = {"标签2左边", "标签2顶边"};
inline constexpr PositionKeys startButtonPosition = {"超级按钮_开始左边", "超级按钮_开始顶边"};
inline constexpr PositionKeys stopButtonPosition = {"超级按钮_停止左边", "超级按钮_停止顶边"};
inline constexpr PositionKeys handlePosition = {"透明标签_按钮移动左边", "透明标签_按钮移动顶边"};
inline constexpr PositionKeys congratsPosition = {"透明标签_恭喜左边", "透明标签_恭喜顶边"};
inline constexpr PositionKeys winnersPosition = {"标签_中奖人左边", "标签_中奖人顶边"};
inline constexpr PositionKeys picturePosition = {"动画框_奖品图片左边", "动画框_奖品图片顶边"};
inline constexpr PositionKeys levelLabelPosition = {"透明标签_奖项等级左边",
                                                    "透明标签_奖项等级顶边"};
inline constexpr PositionKeys levelBoxPosition = {"组合框1左边", "组合框1顶边"};
inline constexpr PositionKeys progressPosition = {"透明标签_抽取进度左边", "透明标签_抽取进度顶边"};

// Section qiandao: the winners page for the hall's phones.
inline constexpr Name winnersPageOn = "中奖名单网页"; // "真": it runs while the wall is closed
inline constexpr Name winnersCodeShown = "中奖名单二维码"; // "真": its QR code on the stage

// Section qiandao: check-in from phones and at the door.
inline constexpr Name checkInPort = "端口";          // the pages' TCP port, 8750 when absent
inline constexpr Name checkInOpen = "签到";          // "真" while the check-in wall is open
inline constexpr Name checkInToken = "令牌";         // the secret part of the pages' address
inline constexpr Name openRegistration = "开放登记"; // "真": names not on the list are taken
inline constexpr Name checkInAddress = "地址";       // the operator's choice of address, if any
// "假": a phone may check in more than one person; on when absent.
inline constexpr Name onePhoneOnePerson = "一机一人";

// Words stored as values.
inline constexpr Name yes = "真";
inline constexpr Name no = "假";
inline constexpr Name windowedMode = "窗口";
inline constexpr Name fullScreenMode = "全屏";

} // namespace settings::keys
