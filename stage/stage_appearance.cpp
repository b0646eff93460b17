/*
 * Applies the stage's look and stores what the operator chooses: titles, fonts, colours,
 * background, alignment, music and button faces. Operator actions go from a prompt to the widgets,
 * the settings file or the run directory, while the applyStored methods go the other way and write
 * nothing. Text methods take a TextRole, which labelOf() turns into a label and fontKeysOf() into
 * its settings keys, so the two must agree. The background is held as a colour, the full picture
 * and a scaled copy, which setBackgroundPicture() drops and paintBackground() makes again when
 * next needed.
 */
#include "stage_appearance.h"

#include "event/stage_files.h"
#include "platform/files.h"
#include "settings/file_names.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/layout_rules.h"
#include "stage/stage_menu.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_button.h"
#include "toolkit/point_size.h"
#include "toolkit/stored_look.h"
#include "toolkit/transparent_label.h"

#include <QAction>
#include <QPainter>
#include <algorithm>

namespace stage {

namespace keys = settings::keys;

namespace {

// The background picture's size limit: 1.5 × 1048576 bytes (the message advises 1 MB).
constexpr std::uint64_t kBackgroundLimit = 1572864;

// CongratsText leaves the switch for the last return, which also answers a value outside the enum.
// A new role needs its own case here, in labelOf() and in applyHeightRule(), or it is treated as
// the congratulations text.
const keys::FontKeys& fontKeysOf(TextRole role) {
    switch (role) {
    case TextRole::MainTitle:
        return keys::mainTitleFont;
    case TextRole::Subtitle:
        return keys::subtitleFont;
    case TextRole::WinnersText:
        return keys::winnersFont;
    case TextRole::CongratsText:
        break;
    }
    return keys::congratsFont;
}

// A file that cannot be read gives an empty array, which setBackgroundPicture() takes as no
// picture.
QByteArray fileBytes(const std::string& path) {
    const auto bytes = platform::readFile(path);
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
}

} // namespace

// Until a colour is set, the stage keeps the window colour of its own palette.
StageAppearance::StageAppearance(StageWindow& stage)
    : stage_(stage), backgroundColour_(stage.palette().color(QPalette::Window)) {}

// update() only schedules a repaint. The scaled picture is left alone, since the colour lies
// beneath it.
void StageAppearance::setBackgroundColour(const QColor& colour) {
    backgroundColour_ = colour;
    stage_.update();
}

// Returns whether the stage has a picture afterwards; empty bytes are the way to remove one, and
// give false.
bool StageAppearance::setBackgroundPicture(const QByteArray& bytes) {
    QPixmap picture;
    // Background pictures are JPEG; anything else leaves the stage without a picture.
    if (bytes.isEmpty() || !picture.loadFromData(bytes, "JPEG")) {
        picture = QPixmap();
    }
    background_ = picture;
    // paintBackground() compares sizes only, so without this a new picture on a stage of unchanged
    // size would still be painted from the old copy.
    scaledBackground_ = QPixmap();
    stage_.update();
    return !background_.isNull();
}

void StageAppearance::paintBackground(QPainter& painter, const QSize& size) {
    // An opaque picture covers the whole stage: the colour beneath it would never be seen.
    if (background_.isNull() || background_.hasAlphaChannel()) {
        painter.fillRect(QRect(QPoint(0, 0), size), backgroundColour_);
    }
    if (background_.isNull()) {
        return;
    }
    // The picture is stretched over the whole stage, whatever the screen.
    if (scaledBackground_.size() != size) {
        // Smooth scaling is costly, so the result is kept: an 800 × 600 picture on a 1920 × 1080
        // stage is scaled once, and later paints reuse the copy until the size changes. A dropped
        // copy has size 0 × 0 and so is made again on the next paint.
        scaledBackground_ =
            background_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    painter.drawPixmap(0, 0, scaledBackground_);
}

void StageAppearance::applyStoredAlignment() {
    if (const auto stored = settings::decodeAlignment(
            stage_.settingsFile().readValue(keys::zbt, keys::winnerAlignment))) {
        // This shows the alignment without storing it; setWinnerAlignment() would write the value
        // just read back to the file.
        showWinnerAlignment(*stored);
    } else {
        // Anything else centres the entries and leaves the menu's marks as they are.
        stage_.controls().winners->setAlignment(Qt::AlignHCenter);
    }
}

toolkit::TransparentLabel* StageAppearance::labelOf(TextRole role) const {
    switch (role) {
    case TextRole::MainTitle:
        return stage_.controls().mainTitle;
    case TextRole::Subtitle:
        return stage_.controls().subtitle;
    case TextRole::WinnersText:
        return stage_.controls().winners;
    case TextRole::CongratsText:
        break;
    }
    return stage_.controls().congrats;
}

void StageAppearance::changeMainTitle() {
    // The box opens with the stored title, not the label's text; the default stands in when none
    // is stored.
    const std::string current = stage_.settingsFile().readValue(
        keys::zbt, keys::mainTitle, toolkit::gbkFromUtf8("某某公司现场抽奖仪式"));
    const auto text = stage_.prompt().askText(toolkit::gbkFromUtf8("请输入主标题"),
                                              toolkit::gbkFromUtf8("请输入主标题"), current);
    if (!text) {
        return;
    }
    // The text is GBK, as the settings file keeps it; only the label needs it converted.
    stage_.settingsFile().writeValue(keys::zbt, keys::mainTitle, *text);
    // The title file is rewritten only when it is there; it is never created.
    event::rewriteTitleFile(stage_.environment().titleFile.toStdString(), *text);
    stage_.controls().mainTitle->setText(toolkit::fromGbk(*text));
}

void StageAppearance::changeSubtitle() {
    const std::string current = stage_.settingsFile().readValue(
        keys::zbt, keys::subtitle, toolkit::gbkFromUtf8("某某公司现场抽奖仪式"));
    // The subtitle's prompt asks for the main title, as the program always has: operators know
    // the box by that text.
    const auto text = stage_.prompt().askText(toolkit::gbkFromUtf8("请输入主标题"),
                                              toolkit::gbkFromUtf8("请输入主标题"), current);
    if (!text) {
        return;
    }
    // Unlike the main title, the subtitle has no title file to rewrite, only its label and its
    // key.
    stage_.controls().subtitle->setText(toolkit::fromGbk(*text));
    stage_.settingsFile().writeValue(keys::zbt, keys::subtitle, *text);
}

void StageAppearance::chooseBackgroundPicture() {
    const auto chosen = stage_.prompt().openFile(QStringLiteral("图形文件(*.jpg)|*.jpg"));
    if (!chosen) {
        return;
    }
    const std::string path = chosen->toStdString();
    // The limit itself is allowed: 1572864 bytes pass and 1572865 are refused. A file whose size
    // cannot be read counts as 0 and goes on to the copy.
    if (platform::fileSize(path).value_or(0) > kBackgroundLimit) {
        stage_.prompt().ask(
            toolkit::gbkFromUtf8(
                "您选择的背景图文件过大,会影响抽奖时的滚动速度！\r\n\r\n背景图要求如下：\r\n\r\n"
                "    1.背景图最好控制在1兆以内\r\n\r\n    "
                "2.图片分辨率最好不要超过电脑的分辨率\r\n\r\n"
                "     请缩小图片后再选择更换背景图"),
            toolkit::gbkFromUtf8("背景图要求提示！"), core::Buttons::Ok, core::Icon::None);
        return;
    }
    event::copyBackgroundPicture(stage_.environment().runDirectory.toStdString(), path);
    // Read back from the run directory instead of the chosen path, so the stage shows the file it
    // keeps. If that file is missing or not a JPEG, the stage is left with its colour alone.
    setBackgroundPicture(fileBytes(stage_.folder().file(settings::files::background)));
}

void StageAppearance::removeBackgroundPicture() {
    // The file and the picture in memory are separate, so both have to go; deleting the file alone
    // would leave the picture on the stage.
    event::removeBackgroundPicture(stage_.environment().runDirectory.toStdString());
    setBackgroundPicture({});
}

void StageAppearance::chooseBackgroundColour() {
    const auto colour = stage_.prompt().chooseColour(backgroundColour_);
    if (!colour) {
        return;
    }
    setBackgroundColour(*colour);
    settings::writeColour(stage_.settingsFile(), keys::backgroundColour,
                          toolkit::storedColour(*colour));
}

void StageAppearance::chooseMusic() {
    // Made before the dialog opens, so the directory exists even when the operator cancels.
    event::makeSoundDirectory(stage_.environment().runDirectory.toStdString());
    const auto chosen = stage_.prompt().openFile(QStringLiteral("音乐文件(*.mp3)|*.mp3"));
    if (!chosen) {
        return;
    }
    event::copyMusic(stage_.environment().runDirectory.toStdString(), chosen->toStdString());
}

// The two menu marks are set by hand as opposites, then the flag is stored. No sound is started or
// stopped here.
void StageAppearance::setMusicEnabled(bool on) {
    const MenuMarks& marks = stage_.menu().marks();
    marks.musicOn->setChecked(on);
    marks.musicOff->setChecked(!on);
    stage_.settingsFile().writeValue(keys::zbt, keys::backgroundMusic, settings::encodeFlag(on));
}

void StageAppearance::chooseFont(TextRole role) {
    toolkit::TransparentLabel* label = labelOf(role);
    if (const auto choice = stage_.prompt().chooseFont(label->font(), label->textColour())) {
        // A 10.5 point choice rounds to 11 before the clamp. A font sized in pixels reports -1 and
        // is lifted to the smallest size.
        QFont font = choice->font;
        // Sizes are whole points, as they are stored.
        font.setPointSize(std::clamp(qRound(font.pointSizeF()), toolkit::kSmallestPointSize,
                                     toolkit::kLargestPointSize));
        label->setFont(font);
        label->setTextColour(choice->colour);
    }
    // These two calls also run after a cancelled dialog, and then work from the font and colour
    // the label already has.
    writeFontKeys(role);
    applyHeightRule(role);
}

// The values come from the label, so a new font must be set on it before this is called.
void StageAppearance::writeFontKeys(TextRole role) {
    const toolkit::TransparentLabel* label = labelOf(role);
    settings::writeFont(stage_.settingsFile(), fontKeysOf(role),
                        toolkit::storedFont(label->font(), label->textColour()));
}

// Only heights change; each width is kept. The winners' height also depends on how many are drawn
// at once, so a change of perDrawNow calls for this rule again, just as a new font size does.
void StageAppearance::applyHeightRule(TextRole role) {
    toolkit::TransparentLabel* label = labelOf(role);
    const int size = label->font().pointSize();
    switch (role) {
    case TextRole::MainTitle:
        label->resize(label->width(), titleHeight(size));
        break;
    case TextRole::Subtitle:
        label->resize(label->width(), titleHeight(size));
        // The progress text and the level label have no role of their own and take the subtitle's
        // colour here. applyStoredFont() does not do this by itself.
        stage_.controls().progress->setTextColour(label->textColour());
        stage_.controls().levelLabel->setTextColour(label->textColour());
        break;
    case TextRole::WinnersText:
        label->resize(label->width(),
                      std::max(0, winnersHeight(size, stage_.session().perDrawNow)));
        break;
    case TextRole::CongratsText:
        break;
    }
}

void StageAppearance::applyStoredFont(TextRole role) {
    // A font whose colour was never stored keeps the label's look, its face and size too; the
    // colour is asked first, so that a fresh start reads no more of the settings file.
    const settings::keys::FontKeys& keys = fontKeysOf(role);
    const std::optional<settings::Rgb> colour =
        settings::readColour(stage_.settingsFile(), keys.colour);
    if (!colour) {
        return;
    }
    const settings::StoredFont stored = settings::readFont(stage_.settingsFile(), keys);
    toolkit::TransparentLabel* label = labelOf(role);
    // Starting from the label's own font keeps every attribute that the stored face and size do
    // not replace.
    QFont font = label->font();
    font.setFamilies({toolkit::fromGbk(stored.face)});
    toolkit::applyStoredSize(font, stored.pointSize);
    label->setFont(font);
    label->setTextColour(toolkit::qtColour(*colour));
}

// Sets the label and all three menu marks but stores nothing. For Left, the loop checks the left
// mark and clears the other two, so one mark at a time is set.
void StageAppearance::showWinnerAlignment(settings::Alignment shown) {
    stage_.controls().winners->setAlignment(toolkit::qtAlignment(shown));
    const MenuMarks& marks = stage_.menu().marks();
    const std::pair<QAction*, settings::Alignment> marked[] = {
        {marks.alignCentre, settings::Alignment::Centre},
        {marks.alignLeft, settings::Alignment::Left},
        {marks.alignRight, settings::Alignment::Right}};
    for (const auto& [action, alignment] : marked) {
        action->setChecked(alignment == shown);
    }
}

// 0 is left and 2 is right; any other number, 1 and -1 alike, is centred and stored as such.
void StageAppearance::setWinnerAlignment(int alignment) {
    const settings::Alignment chosen = alignment == 0   ? settings::Alignment::Left
                                       : alignment == 2 ? settings::Alignment::Right
                                                        : settings::Alignment::Centre;
    showWinnerAlignment(chosen);
    stage_.settingsFile().writeValue(keys::zbt, keys::winnerAlignment,
                                     settings::encodeAlignment(chosen));
}

void StageAppearance::minimizeStage() {
    stage_.showMinimized();
}

// Both pictures are read from disk on each call, and a missing file hands its button empty data.
// The flag is not stored here; the check box's handler does that.
void StageAppearance::applyButtonFaces(bool englishButtons) {
    stage_.controls().start->setPictureData(fileBytes(stage_.folder().file(
        englishButtons ? settings::files::startEnglish : settings::files::startChinese)));
    stage_.controls().stop->setPictureData(fileBytes(stage_.folder().file(
        englishButtons ? settings::files::stopEnglish : settings::files::stopChinese)));
}

} // namespace stage
