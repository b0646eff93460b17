#pragma once
// The controls of the stage window 窗口_抽奖 (the settings panel has its own builder).
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QComboBox>

namespace stage {

struct StageControls {
    toolkit::TransparentLabel* mainTitle;    // 透明标签_主标题
    toolkit::TransparentLabel* subtitle;     // 透明标签_副标题
    toolkit::TransparentLabel* congrats;     // 透明标签_恭喜
    toolkit::TransparentLabel* winners;      // 透明标签_中奖人
    toolkit::PictureButton* start;           // 超级按钮_开始
    toolkit::PictureButton* stop;            // 超级按钮_停止
    toolkit::TransparentLabel* handle;       // 透明标签_按钮移动
    toolkit::PictureBox* picture;            // 动画框_奖品图片
    toolkit::TransparentLabel* prizeName;    // 透明标签_奖品名称
    toolkit::TransparentLabel* levelLabel;   // 透明标签_奖项等级
    QComboBox* levelBox;                     // 组合框1
    toolkit::TransparentLabel* progress;     // 透明标签_抽取进度
    toolkit::TransparentLabel* cornerSwitch; // 透明标签_开关
    QWidget* colourChooser;                  // 颜色选择器1
};

// Creates the controls at their design places in the 1000 × 760 design area, with their
// built-in fonts and colours, as children of `window`.
StageControls buildStageControls(QWidget* window);

} // namespace stage
