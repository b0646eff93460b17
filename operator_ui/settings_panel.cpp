/*
 * Builds the settings panel from fixed coordinates and ties its boxes to a draw session. Building
 * only creates widgets with starting texts; binding sends the operator's edits into the session,
 * and showing copies the session's values back into the boxes. The session holds text as GBK and
 * Qt holds Unicode, so each text is converted on its way across. The struct's pointers don't own
 * anything: the widgets belong to their Qt parents.
 */
#include "operator_ui/settings_panel.h"

#include "core/draw_session.h"
#include "toolkit/caption_fit.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_box.h"
#include "toolkit/stage_font.h"
#include "toolkit/transparent_label.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace operator_ui {

namespace {

// Design tops of the eight level rows.
constexpr std::array<int, 8> kRowTop = {28, 53, 78, 102, 126, 150, 174, 198};
constexpr int kRowHeight = 20;

// Makes the object names of the level rows: ("编辑框_奖项", 3) gives "编辑框_奖项3", and ("按钮_奖项", 3, "浏览")
// gives "按钮_奖项3浏览".
QString numbered(const char* name, int n, const char* suffix = "") {
    return QString::fromUtf8(name) + QString::number(n) + QString::fromUtf8(suffix);
}

// Like the three helpers below, reads its literals as UTF-8 and leaves the new control to its
// parent, which deletes it.
QLineEdit* edit(QWidget* parent, const QString& name, QRect place, const char* text) {
    auto* control = new QLineEdit(QString::fromUtf8(text), parent);
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

QLabel* label(QWidget* parent, const char* name, QRect place, const char* text) {
    auto* control = new QLabel(QString::fromUtf8(text), parent);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(place);
    return control;
}

QCheckBox* check(QWidget* parent, const char* name, QRect place, const char* text) {
    auto* control = new QCheckBox(QString::fromUtf8(text), parent);
    control->setObjectName(QString::fromUtf8(name));
    control->setGeometry(place);
    return control;
}

QPushButton* push(QWidget* parent, const QString& name, QRect place, const char* text) {
    auto* control = new QPushButton(QString::fromUtf8(text), parent);
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

// The panel's icon: a small gold medal, drawn here so that the program ships no picture file.
QByteArray iconBytes() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(160, 20, 20), 1.5));
    painter.setBrush(QColor(255, 200, 40));
    // The circle spans 1.5 to 14.5 and the pen adds 0.75 on each side, so the outline ends at
    // 15.25, inside the 16 pixels.
    painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    // The painter must let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Uses textEdited, which fires for the operator's typing but not for setText, so filling the boxes
// from the session never writes back to it. The lambda keeps a bare pointer: the field must stay
// at its address for as long as the box lives. With the box as context, the connection ends when
// the box is destroyed.
void bindText(QLineEdit* box, std::string* field) {
    QObject::connect(box, &QLineEdit::textEdited, box,
                     [field](const QString& text) { *field = toolkit::toGbk(text); });
}

// Unlike textEdited, toggled also fires when code calls setChecked with a different state. The
// same lifetime rule holds for the field.
void bindFlag(QCheckBox* box, bool* field) {
    QObject::connect(box, &QCheckBox::toggled, box, [field](bool checked) { *field = checked; });
}

} // namespace

// Positions are relative to the direct parent, so moving the frame or the group moves everything
// inside. The first level's name box at (9, 28) in the group lands at (16 + 2 + 9, 144 + 20 + 28)
// = (27, 192) in the window.
SettingsPanel buildSettingsPanel(QWidget* window) {
    SettingsPanel p{};
    p.frame = new QFrame(window);
    p.frame->setObjectName(QStringLiteral("外形框1"));
    p.frame->setGeometry(16, 144, 347, 480);
    p.frame->setFrameShape(QFrame::Box);
    // A plain child widget doesn't paint its own background; without this the palette's Window
    // colour below would not show and the window would be seen through the panel.
    p.frame->setAutoFillBackground(true);
    p.frame->setFont(toolkit::panelFont(9));
    QPalette palette = p.frame->palette();
    palette.setColor(QPalette::Window, QColor(250, 244, 230));
    palette.setColor(QPalette::WindowText, Qt::black);
    p.frame->setPalette(palette);

    p.icon = new toolkit::PictureBox(p.frame);
    p.icon->setObjectName(QStringLiteral("图片框1"));
    p.icon->setGeometry(4, 3, 16, 16);
    p.icon->loadFromData(iconBytes());
    p.caption = new toolkit::TransparentLabel(p.frame);
    p.caption->setObjectName(QStringLiteral("透明标签2"));
    p.caption->setGeometry(6, -1, 69, 24);
    p.caption->setText(QStringLiteral("● 奖项设置"));
    QFont captionFont = toolkit::panelFont(9);
    captionFont.setBold(true);
    p.caption->setFont(captionFont);
    p.closeMark = label(p.frame, "标签8", {323, 3, 20, 17}, "メ");

    p.group = new QGroupBox(p.frame);
    p.group->setObjectName(QStringLiteral("分组框1"));
    p.group->setGeometry(2, 20, 342, 460);
    QWidget* g = p.group;

    // One label heads all the columns, its spaces lining the words up with the boxes below;
    // changing a column's x means adjusting this text too.
    label(g, "标签10", {13, 8, 313, 16}, "  奖项    名额  一次抽几名  滚动列数    奖品图片");
    static const std::array<const char*, 8> initialNames = {"特等奖", "一等奖", "二等奖", "三等奖",
                                                            "四等奖", "五等奖", "六等奖", "七等奖"};
    for (int i = 0; i < 8; ++i) {
        const int n = i + 1;
        const int y = kRowTop[i];
        p.name[i] = edit(g, numbered("编辑框_奖项", n), {9, y, 50, kRowHeight}, initialNames[i]);
        // The quota starts empty, while the per-draw count and the column count start at 1.
        p.quota[i] = edit(g, numbered("编辑框_奖项人数", n), {72, y, 30, kRowHeight}, "");
        p.perDraw[i] = edit(g, numbered("编辑框_一次抽", n), {120, y, 40, kRowHeight}, "1");
        p.columns[i] = edit(g, numbered("编辑框_列数", n), {182, y, 40, kRowHeight}, "1");
        p.choose[i] = push(g, numbered("按钮_奖项", n, "浏览"), {235, y, 40, kRowHeight}, "《");
        p.clear[i] =
            push(g, numbered("按钮_奖项", n, "浏览1"), {277, y, 57, kRowHeight}, "清除图片");
        // The indicator tick turns the caption to 《有 or 《无.
        toolkit::fitCaptions(*p.choose[i], {QStringLiteral("《有"), QStringLiteral("《无")});
        // This caption doesn't change, so its own text is the only one to fit.
        toolkit::fitCaptions(*p.clear[i], {p.clear[i]->text()});
    }

    label(g, "标签6", {12, 223, 205, kRowHeight}, "奖品图片框显示大小(像素：宽x高)：");
    p.pictureWidth =
        edit(g, QStringLiteral("编辑框_奖品图片宽"), {234, 223, 28, kRowHeight}, "270");
    label(g, "标签7", {265, 223, 13, kRowHeight}, "×");
    p.pictureHeight =
        edit(g, QStringLiteral("编辑框_奖品图片高"), {282, 223, 28, kRowHeight}, "220");

    label(g, "标签9", {11, 244, 214, kRowHeight}, "抽奖时屏幕号码滚动速度(默认30毫秒):");
    p.scrollSpeed = edit(g, QStringLiteral("编辑框_滚动速度"), {234, 244, 53, kRowHeight}, "30");

    // Must be created before the seconds box: later siblings stack above earlier ones, so the edit
    // box at x 226 to 256 lies over this check box, which spans 8 to 326, and takes the clicks
    // there.
    p.effectsDisabled = check(g, "选择框_禁用特效", {8, 265, 318, kRowHeight},
                              "禁用特效(停止滚动后播放特效烟花：       秒)");
    // Over the blank in the check box's caption.
    p.fireworksSeconds =
        edit(g, QStringLiteral("编辑框_烟花时间"), {226, 265, 30, kRowHeight}, "4");

    p.allowRepeats = check(g, "选择框_是否允许重复抽奖", {8, 289, 326, kRowHeight},
                           "允许重复抽奖(勾选后，允许号码参与重复抽奖)");
    p.hideButtons =
        check(g, "选择框_不显示按钮", {8, 309, 238, 16}, "不显示开始按钮(勾选后界面不显示按钮)");
    p.englishButtons = check(g, "选择框_英文按钮", {251, 309, 76, 16}, "英文按钮");

    p.autoStopSeconds = edit(g, QStringLiteral("编辑框_自动停止"), {8, 323, 36, kRowHeight}, "0");
    p.hotkeyLabel = label(g, "标签1", {48, 323, 278, kRowHeight},
                          "秒后自动停止滚动(默认0，点击按钮后停止滚动)");

    // Seven controls on one line read as a sentence: with the starting values, hide positions 4 到
    // 7 with "****".
    p.maskEnabled = check(g, "选择框_屏蔽", {8, 345, 134, kRowHeight}, "启用号码用*号隐藏");
    p.maskFrom = edit(g, QStringLiteral("编辑框_屏蔽左"), {148, 345, 22, kRowHeight}, "4");
    label(g, "标签2", {173, 345, 18, kRowHeight}, "到");
    p.maskTo = edit(g, QStringLiteral("编辑框_屏蔽右"), {193, 345, 22, kRowHeight}, "7");
    label(g, "标签4", {217, 345, 25, kRowHeight}, "位用");
    p.maskText = edit(g, QStringLiteral("编辑框_屏蔽字符"), {243, 345, 41, kRowHeight}, "****");
    label(g, "标签5", {287, 345, 30, kRowHeight}, "隐藏");

    // One label carries both captions, with a gap for the first box. The two boxes are created
    // after it so that they lie on top.
    label(g, "标签11", {11, 368, 319, kRowHeight}, "中奖提示：           抽奖等级提示：");
    p.winnerPrefix =
        edit(g, QStringLiteral("编辑框_中奖提示"), {70, 368, 54, kRowHeight}, "恭喜：");
    p.levelPrompt = edit(g, QStringLiteral("编辑框_抽奖等级提示"), {224, 368, 102, kRowHeight},
                         "选择奖项等级：");

    label(g, "标签12", {11, 388, 54, kRowHeight}, "抽取提示：");
    p.drawnWord = edit(g, QStringLiteral("编辑框_已抽取"), {70, 388, 144, kRowHeight}, "已抽取");
    p.countWord = edit(g, QStringLiteral("编辑框_已抽取多少人"), {222, 388, 104, kRowHeight}, "名");

    // Starts disabled, and neither binding nor showing a session enables it; that is left to the
    // panel's user.
    p.save = push(g, QStringLiteral("按钮_保存"), {123, 421, 128, 32}, "保存");
    p.save->setEnabled(false);

    // Hidden explicitly, so showing the window later doesn't bring the panel up with it.
    p.frame->hide();
    return p;
}

// Call once per panel, as a second call would connect each box twice. The session must outlive the
// boxes and its fields must not move. Nothing is copied at binding time: the starting "30" in the
// speed box, for example, reaches the session only if the operator edits it, so showSessionInPanel
// is needed to make both sides agree. Text goes in exactly as typed, with no check for numbers or
// ranges.
void bindPanelToSession(const SettingsPanel& p, core::DrawSession& session) {
    for (int i = 0; i < 8; ++i) {
        core::PrizeLevel& level = session.levels[i];
        bindText(p.name[i], &level.name);
        bindText(p.quota[i], &level.quota);
        bindText(p.perDraw[i], &level.perDraw);
        bindText(p.columns[i], &level.columns);
    }
    core::DrawOptions& o = session.options;
    bindText(p.pictureWidth, &o.pictureWidth);
    bindText(p.pictureHeight, &o.pictureHeight);
    bindText(p.scrollSpeed, &o.scrollSpeed);
    bindText(p.fireworksSeconds, &o.fireworksSeconds);
    bindText(p.autoStopSeconds, &o.autoStopSeconds);
    bindText(p.maskFrom, &o.maskFrom);
    bindText(p.maskTo, &o.maskTo);
    bindText(p.maskText, &o.maskText);
    bindText(p.winnerPrefix, &o.winnerPrefix);
    bindText(p.levelPrompt, &o.levelPrompt);
    bindText(p.drawnWord, &o.drawnWord);
    bindText(p.countWord, &o.countWord);
    bindFlag(p.effectsDisabled, &o.effectsDisabled);
    bindFlag(p.allowRepeats, &o.allowRepeats);
    bindFlag(p.hideButtons, &o.hideButtons);
    bindFlag(p.englishButtons, &o.englishButtons);
    bindFlag(p.maskEnabled, &o.maskEnabled);
}

// A one-time copy: after code changes the session, call this again, since the boxes don't follow
// by themselves.
void showSessionInPanel(const SettingsPanel& p, const core::DrawSession& session) {
    using toolkit::fromGbk;
    for (int i = 0; i < 8; ++i) {
        const core::PrizeLevel& level = session.levels[i];
        p.name[i]->setText(fromGbk(level.name));
        p.quota[i]->setText(fromGbk(level.quota));
        p.perDraw[i]->setText(fromGbk(level.perDraw));
        p.columns[i]->setText(fromGbk(level.columns));
    }
    const core::DrawOptions& o = session.options;
    p.pictureWidth->setText(fromGbk(o.pictureWidth));
    p.pictureHeight->setText(fromGbk(o.pictureHeight));
    p.scrollSpeed->setText(fromGbk(o.scrollSpeed));
    p.fireworksSeconds->setText(fromGbk(o.fireworksSeconds));
    p.autoStopSeconds->setText(fromGbk(o.autoStopSeconds));
    p.maskFrom->setText(fromGbk(o.maskFrom));
    p.maskTo->setText(fromGbk(o.maskTo));
    p.maskText->setText(fromGbk(o.maskText));
    p.winnerPrefix->setText(fromGbk(o.winnerPrefix));
    p.levelPrompt->setText(fromGbk(o.levelPrompt));
    p.drawnWord->setText(fromGbk(o.drawnWord));
    p.countWord->setText(fromGbk(o.countWord));
    // On a bound panel a changed tick fires toggled, which writes the same value back into the
    // same session field, so it does no harm.
    p.effectsDisabled->setChecked(o.effectsDisabled);
    p.allowRepeats->setChecked(o.allowRepeats);
    p.hideButtons->setChecked(o.hideButtons);
    p.englishButtons->setChecked(o.englishButtons);
    p.maskEnabled->setChecked(o.maskEnabled);
}

} // namespace operator_ui
