// Appearance: titles, fonts and colours of the four text roles, the background, the music
// switch, the winners alignment and the button faces. Every change is stored at once.
#include "event/stage_files.h"
#include "platform/files.h"
#include "settings/file_names.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/layout_rules.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_button.h"
#include "toolkit/point_size.h"
#include "toolkit/stored_look.h"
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
    // The subtitle's prompt asks for the main title, as the program always has: operators know
    // the box by that text.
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
    settings::writeColour(settings_, keys::backgroundColour, toolkit::storedColour(*colour));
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
    writeSetting(keys::zbt, keys::backgroundMusic, settings::encodeFlag(on));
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
    settings::writeFont(settings_, fontKeysOf(role),
                        toolkit::storedFont(label->font(), label->textColour()));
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
    // A font whose colour was never stored keeps the label's look, its face and size too; the
    // colour is asked first, so that a fresh start reads no more of the settings file.
    const settings::keys::FontKeys& keys = fontKeysOf(role);
    const std::optional<settings::Rgb> colour = settings::readColour(settings_, keys.colour);
    if (!colour) {
        return;
    }
    const settings::StoredFont stored = settings::readFont(settings_, keys);
    toolkit::TransparentLabel* label = labelOf(role);
    QFont font = label->font();
    font.setFamilies({toolkit::fromGbk(stored.face)});
    toolkit::applyStoredSize(font, stored.pointSize);
    label->setFont(font);
    label->setTextColour(toolkit::qtColour(*colour));
}

void StageWindow::showWinnerAlignment(settings::Alignment alignment) {
    controls_.winners->setAlignment(toolkit::qtAlignment(alignment));
    const std::pair<QAction*, settings::Alignment> marks[] = {
        {alignCentre_, settings::Alignment::Centre},
        {alignLeft_, settings::Alignment::Left},
        {alignRight_, settings::Alignment::Right}};
    for (const auto& [action, marked] : marks) {
        action->setChecked(marked == alignment);
    }
}

// The menu's numbers: 0 left, 2 right, anything else centred.
void StageWindow::setWinnerAlignment(int alignment) {
    const settings::Alignment chosen = alignment == 0   ? settings::Alignment::Left
                                       : alignment == 2 ? settings::Alignment::Right
                                                        : settings::Alignment::Centre;
    showWinnerAlignment(chosen);
    writeSetting(keys::zbt, keys::winnerAlignment, settings::encodeAlignment(chosen));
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
