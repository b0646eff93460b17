#pragma once
// The settings panel 外形框1: the frame, its header and the group box 分组框1 with the
// prize levels and the draw options. Hidden when the program starts.
#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace core {
struct DrawSession;
}
namespace toolkit {
class PictureBox;
class TransparentLabel;
} // namespace toolkit

namespace operator_ui {

struct SettingsPanel {
    QFrame* frame;                      // 外形框1
    toolkit::PictureBox* icon;          // 图片框1
    toolkit::TransparentLabel* caption; // 透明标签2
    QLabel* closeMark;                  // 标签8
    QGroupBox* group;                   // 分组框1

    std::array<QLineEdit*, 8> name;     // 编辑框_奖项N
    std::array<QLineEdit*, 8> quota;    // 编辑框_奖项人数N
    std::array<QLineEdit*, 8> perDraw;  // 编辑框_一次抽N
    std::array<QLineEdit*, 8> columns;  // 编辑框_列数N
    std::array<QPushButton*, 8> choose; // 按钮_奖项N浏览
    std::array<QPushButton*, 8> clear;  // 按钮_奖项N浏览1

    QLineEdit* pictureWidth;     // 编辑框_奖品图片宽
    QLineEdit* pictureHeight;    // 编辑框_奖品图片高
    QLineEdit* scrollSpeed;      // 编辑框_滚动速度
    QCheckBox* effectsDisabled;  // 选择框_禁用特效
    QLineEdit* fireworksSeconds; // 编辑框_烟花时间
    QCheckBox* allowRepeats;     // 选择框_是否允许重复抽奖
    QCheckBox* hideButtons;      // 选择框_不显示按钮
    QCheckBox* englishButtons;   // 选择框_英文按钮
    QLineEdit* autoStopSeconds;  // 编辑框_自动停止
    QLabel* hotkeyLabel;         // 标签1
    QCheckBox* maskEnabled;      // 选择框_屏蔽
    QLineEdit* maskFrom;         // 编辑框_屏蔽左
    QLineEdit* maskTo;           // 编辑框_屏蔽右
    QLineEdit* maskText;         // 编辑框_屏蔽字符
    QLineEdit* winnerPrefix;     // 编辑框_中奖提示
    QLineEdit* levelPrompt;      // 编辑框_抽奖等级提示
    QLineEdit* drawnWord;        // 编辑框_已抽取
    QLineEdit* countWord;        // 编辑框_已抽取多少人
    QPushButton* save;           // 按钮_保存
};

// Creates the hidden panel at its design place (16, 144) of `window`, Save disabled.
SettingsPanel buildSettingsPanel(QWidget* window);

// The panel's boxes are views of the session's fields: what the operator types goes into
// the session at once (as GBK).
void bindPanelToSession(const SettingsPanel& panel, core::DrawSession& session);

// Shows the session's present values in the panel's boxes.
void showSessionInPanel(const SettingsPanel& panel, const core::DrawSession& session);

} // namespace operator_ui
