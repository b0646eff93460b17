// Appearance: titles, fonts and colours of the four text roles, the background, the music
// switch, the winners alignment and the button faces. Every change is stored at once.
#include "core/number_text.h"
#include "event/stage_files.h"
#include "platform/files.h"
#include "settings/file_names.h"
#include "settings/settings_keys.h"
#include "stage/layout_rules.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_button.h"
#include "toolkit/point_size.h"
#include "toolkit/transparent_label.h"

#include <algorithm>

namespace screen {

namespace keys = settings::keys;

namespace {

// The background picture's size limit: 1.5 × 1048576 bytes (the message advises 1 MB).
constexpr std::uint64_t kBackgroundLimit = 1572864;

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

std::string colourText(const QColor& colour) {
    return std::to_string(colourValue(colour.red(), colour.green(), colour.blue()));
}

// A stored colour value: red in the low byte, then green, then blue.
QColor colourFrom(std::int64_t value) {
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

QByteArray fileBytes(const std::string& path) {
    const auto bytes = platform::readFile(path);
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
}

} // namespace

toolkit::TransparentLabel* StageWindow::labelOf(TextRole role) const {
    switch (role) {
    case TextRole::MainTitle:
        return controls_.mainTitle;
    case TextRole::Subtitle:
        return controls_.subtitle;
    case TextRole::WinnersText:
        return controls_.winners;
    case TextRole::CongratsText:
        break;
    }
    return controls_.congrats;
}

void StageWindow::changeMainTitle() {
    const std::string current =
        readSetting(keys::zbt, keys::mainTitle, toolkit::gbkFromUtf8("某某公司现场抽奖仪式"));
    const auto text = prompt_.askText(toolkit::gbkFromUtf8("请输入主标题"),
                                      toolkit::gbkFromUtf8("请输入主标题"), current);
    if (!text) {
        return;
    }
    writeSetting(keys::zbt, keys::mainTitle, *text);
    // The title file is rewritten only when it is there; it is never created.
    event::rewriteTitleFile(environment_.titleFile.toStdString(), *text);
    controls_.mainTitle->setText(toolkit::fromGbk(*text));
}

void StageWindow::changeSubtitle() {
    const std::string current =
        readSetting(keys::zbt, keys::subtitle, toolkit::gbkFromUtf8("某某公司现场抽奖仪式"));
    const auto text = prompt_.askText(toolkit::gbkFromUtf8("请输入主标题"),
                                      toolkit::gbkFromUtf8("请输入主标题"), current);
    if (!text) {
        return;
    }
    controls_.subtitle->setText(toolkit::fromGbk(*text));
    writeSetting(keys::zbt, keys::subtitle, *text);
}

void StageWindow::chooseBackgroundPicture() {
    const auto chosen = prompt_.openFile(QStringLiteral("图形文件(*.jpg)|*.jpg"));
    if (!chosen) {
        return;
    }
    const std::string path = chosen->toStdString();
    if (platform::fileSize(path).value_or(0) > kBackgroundLimit) {
        prompt_.ask(
            toolkit::gbkFromUtf8(
                "您选择的背景图文件过大,会影响抽奖时的滚动速度！\r\n\r\n背景图要求如下：\r\n\r\n"
                "    1.背景图最好控制在1兆以内\r\n\r\n    "
                "2.图片分辨率最好不要超过电脑的分辨率\r\n\r\n"
                "     请缩小图片后再选择更换背景图"),
            toolkit::gbkFromUtf8("背景图要求提示！"), core::Buttons::Ok, core::Icon::None);
        return;
    }
    event::copyBackgroundPicture(environment_.runDirectory.toStdString(), path);
    setBackgroundPicture(fileBytes(runFile(settings::files::background)));
}

void StageWindow::removeBackgroundPicture() {
    event::removeBackgroundPicture(environment_.runDirectory.toStdString());
    setBackgroundPicture({});
}

void StageWindow::chooseBackgroundColour() {
    const auto colour = prompt_.chooseColour(backgroundColour_);
    if (!colour) {
        return;
    }
    setBackgroundColour(*colour);
    writeSetting(keys::yanse, keys::backgroundColour, colourText(*colour));
}

void StageWindow::chooseMusic() {
    event::makeSoundDirectory(environment_.runDirectory.toStdString());
    const auto chosen = prompt_.openFile(QStringLiteral("音乐文件(*.mp3)|*.mp3"));
    if (!chosen) {
        return;
    }
    event::copyMusic(environment_.runDirectory.toStdString(), chosen->toStdString());
}

void StageWindow::setMusicEnabled(bool on) {
    musicOn_->setChecked(on);
    musicOff_->setChecked(!on);
    writeSetting(keys::zbt, keys::backgroundMusic, toolkit::gbkFromUtf8(on ? keys::yes : keys::no));
}

void StageWindow::chooseFont(TextRole role) {
    toolkit::TransparentLabel* label = labelOf(role);
    if (const auto choice = prompt_.chooseFont(label->font(), label->textColour())) {
        QFont font = choice->font;
        // Sizes are whole points, as they are stored.
        font.setPointSize(std::clamp(qRound(font.pointSizeF()), toolkit::kSmallestPointSize,
                                     toolkit::kLargestPointSize));
        label->setFont(font);
        label->setTextColour(choice->colour);
    }
    writeFontKeys(role);
    applyHeightRule(role);
}

void StageWindow::writeFontKeys(TextRole role) {
    const toolkit::TransparentLabel* label = labelOf(role);
    const keys::FontKeys& k = fontKeysOf(role);
    writeSetting(keys::yanse, k.face, toolkit::toGbk(label->font().family()));
    writeSetting(keys::yanse, k.size, std::to_string(label->font().pointSize()));
    writeSetting(keys::yanse, k.colour, colourText(label->textColour()));
}

void StageWindow::applyHeightRule(TextRole role) {
    toolkit::TransparentLabel* label = labelOf(role);
    const int size = label->font().pointSize();
    switch (role) {
    case TextRole::MainTitle:
        label->resize(label->width(), titleHeight(size));
        break;
    case TextRole::Subtitle:
        label->resize(label->width(), titleHeight(size));
        controls_.progress->setTextColour(label->textColour());
        controls_.levelLabel->setTextColour(label->textColour());
        break;
    case TextRole::WinnersText:
        label->resize(label->width(), std::max(0, winnersHeight(size, session_.perDrawNow)));
        break;
    case TextRole::CongratsText:
        break;
    }
}

void StageWindow::applyStoredFont(TextRole role) {
    const keys::FontKeys& k = fontKeysOf(role);
    const std::string colour = readSetting(keys::yanse, k.colour);
    if (colour.empty()) {
        return;
    }
    toolkit::TransparentLabel* label = labelOf(role);
    QFont font = label->font();
    font.setFamilies({toolkit::fromGbk(readSetting(keys::yanse, k.face))});
    const int size = core::readInteger(readSetting(keys::yanse, k.size));
    // A size the font system cannot draw keeps the label's present size.
    if (size >= toolkit::kSmallestPointSize) {
        font.setPointSize(std::min(size, toolkit::kLargestPointSize));
    }
    label->setFont(font);
    label->setTextColour(colourFrom(core::readInteger(colour)));
}

void StageWindow::setAlignmentChecks(QAction* checked) {
    for (QAction* action : {alignCentre_, alignLeft_, alignRight_}) {
        action->setChecked(action == checked);
    }
}

void StageWindow::setWinnerAlignment(int alignment) {
    switch (alignment) {
    case 0:
        controls_.winners->setAlignment(Qt::AlignLeft);
        setAlignmentChecks(alignLeft_);
        break;
    case 2:
        controls_.winners->setAlignment(Qt::AlignRight);
        setAlignmentChecks(alignRight_);
        break;
    default:
        controls_.winners->setAlignment(Qt::AlignHCenter);
        setAlignmentChecks(alignCentre_);
        alignment = 1;
        break;
    }
    writeSetting(keys::zbt, keys::winnerAlignment, std::to_string(alignment));
}

void StageWindow::minimizeStage() {
    showMinimized();
}

void StageWindow::applyButtonFaces(bool englishButtons) {
    controls_.start->setPictureData(fileBytes(
        runFile(englishButtons ? settings::files::startEnglish : settings::files::startChinese)));
    controls_.stop->setPictureData(fileBytes(
        runFile(englishButtons ? settings::files::stopEnglish : settings::files::stopChinese)));
}

void StageWindow::applyButtonHeight(bool hideButtons) {
    const int height = hideButtons ? 0 : scaledLength(70, layoutScale_);
    controls_.start->resize(controls_.start->width(), height);
    controls_.stop->resize(controls_.stop->width(), height);
}

} // namespace screen
