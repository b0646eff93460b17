/*
 * Builds the stage window's child widgets and hands them back as plain pointers; the window, as Qt
 * parent, owns and deletes them. Creation order is stacking order, since a later sibling lies
 * above an earlier one, so moving a block changes what covers what. The places are only a start:
 * StageLayout moves and resizes many of them afterwards. Its screen fit repeats several of these
 * sizes and font sizes as its own constants, so change both together.
 */
#include "stage_controls.h"

#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/stage_font.h"
#include "toolkit/transparent_label.h"

namespace stage {

namespace {

toolkit::TransparentLabel* label(QWidget* window, const char* name, QRect place, int pointSize,
                                 bool bold, QColor colour, Qt::Alignment alignment) {
    auto* control = new toolkit::TransparentLabel(window);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(place);
    control->setFont(toolkit::stageFont(pointSize, bold));
    control->setTextColour(colour);
    control->setAlignment(alignment);
    control->setShadowed(true);
    return control;
}

toolkit::PictureButton* button(QWidget* window, const char* name, QRect place) {
    auto* control = new toolkit::PictureButton(window);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(place);
    return control;
}

} // namespace

StageControls buildStageControls(QWidget* window) {
    const QColor gold(255, 215, 0);
    const QColor white(255, 255, 255);
    const QColor paleGold(255, 236, 160);

    StageControls c{};
    // At a width of 1024 the margins match: 1024 - 2 × 24 = 976, which keeps the centred text in
    // the middle.
    c.mainTitle =
        label(window, "透明标签_主标题", {24, 20, 976, 90}, 40, true, gold, Qt::AlignHCenter);
    c.subtitle =
        label(window, "透明标签_副标题", {0, 120, 1024, 60}, 24, true, white, Qt::AlignHCenter);
    // Below the 恭喜 and winners labels, which it must never hide.
    c.picture = new toolkit::PictureBox(window);
    c.picture->setObjectName(QStringLiteral("动画框_奖品图片"));
    c.picture->setGeometry(672, 272, 248, 240);
    c.picture->hide();
    // Stands directly above the picture, as a drag of the picture leaves it.
    c.prizeName =
        label(window, "透明标签_奖品名称", {672, 242, 248, 30}, 14, true, white, Qt::AlignHCenter);
    // The top follows from the picture's: 272 - 30 = 242, the same rule the layout applies after a
    // move.
    c.prizeName->hide();
    c.congrats =
        label(window, "透明标签_恭喜", {8, 248, 976, 127}, 32, true, paleGold, Qt::AlignHCenter);
    c.winners =
        label(window, "透明标签_中奖人", {64, 380, 920, 70}, 28, true, gold, Qt::AlignHCenter);

    c.levelLabel =
        label(window, "透明标签_奖项等级", {43, 704, 125, 30}, 12, false, white, Qt::AlignRight);
    c.levelBox = new QComboBox(window);
    c.levelBox->setObjectName(QStringLiteral("组合框1"));
    // Being editable gives the box the line edit to which installDrags attaches a second drag.
    c.levelBox->setEditable(true);
    // A typed level name stays in the text field and is not added to the list on Enter.
    c.levelBox->setInsertPolicy(QComboBox::NoInsert);
    c.levelBox->setFont(toolkit::stageFont(12));
    c.levelBox->setGeometry(180, 704, 108, 30);
    c.progress =
        label(window, "透明标签_抽取进度", {312, 704, 48, 30}, 12, false, white, Qt::AlignLeft);

    // The buttons come after the labels so that they lie above them.
    c.start = button(window, "超级按钮_开始", {465, 190, 199, 70});
    // Shares the Start button's rectangle, so it begins hidden.
    c.stop = button(window, "超级按钮_停止", {465, 190, 199, 70});
    c.stop->hide();
    c.handle =
        label(window, "透明标签_按钮移动", {671, 264, 25, 64}, 9, false, white, Qt::AlignLeft);

    c.cornerSwitch = label(window, "透明标签_开关", {0, 0, 40, 40}, 9, false, white, Qt::AlignLeft);
    c.cornerSwitch->hide();

    // Only the colour palette that drops down from it is ever seen.
    c.colourChooser = new QWidget(window);
    c.colourChooser->setObjectName(QStringLiteral("颜色选择器1"));
    c.colourChooser->setGeometry(488, 264, 0, 21);
    return c;
}

} // namespace stage
