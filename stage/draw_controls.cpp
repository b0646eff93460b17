// The draw controls: the level box, the Start and Stop buttons, the keys that issue Start
// (Space, a clicker's PageDown and PageUp) and the results window of F1, with the parts of the
// draw they drive.
#include "event/notary.h"
#include "event/stage_files.h"
#include "platform/files.h"
#include "platform/hotkeys/global_hotkeys.h"
#include "results/results_window.h"
#include "settings/file_names.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/draw_keys.h"
#include "stage/effects/fireworks_window.h"
#include "stage/effects/qt_audio_player.h"
#include "stage/press_code_mark.h"
#include "stage/qt_stage.h"
#include "stage/stage_window.h"
#include "stage/watched_records.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QLineEdit>
#include <QShortcut>

namespace screen {

namespace keys = settings::keys;

namespace {

// The times of the scroll frames, when the settings ask for them.

// The notary's code for a press, asked once the operator's part is fixed; nothing on Cancel.
std::optional<std::string> askNotaryCode(toolkit::QtPrompt& prompt, std::uint64_t press,
                                         std::uint32_t stopMillisecond) {
    const std::string question = toolkit::gbkFromUtf8(
        settings::operatorPartText(press, stopMillisecond) + "\r\n\r\n请公证员输入公证码表上的第 " +
        std::to_string(press) + " 个公证码（8 位数字）：");
    for (;;) {
        const auto typed = prompt.askText(question, toolkit::gbkFromUtf8("公证模式"), {});
        if (!typed) {
            return std::nullopt;
        }
        const std::string code = toolkit::toGbk(toolkit::fromGbk(*typed).trimmed());
        if (settings::isNotaryCode(code)) {
            return code;
        }
        prompt.message(toolkit::gbkFromUtf8("公证码是 8 位数字，请重新输入。"));
    }
}

} // namespace

void StageWindow::installDrawControls() {
    const std::string runDirectory = environment_.runDirectory.toStdString();
    records_ = std::make_unique<settings::RecordFiles>(runDirectory, settings_);
    audio_ = new effects::QtAudioPlayer(this);
    fireworks_ = new effects::FireworksWindow(this, environment_.runDirectory);
    stage_ = std::make_unique<QtStage>(controls_, *musicOn_, *fireworks_, *autoStopTimer_);
    watchedRecords_ = std::make_unique<WatchedRecords>(*records_);
    seeds_ = std::make_unique<settings::PressSeeds>(
        *records_, [this](std::uint64_t press, std::uint32_t stopMillisecond) {
            return askNotaryCode(prompt_, press, stopMillisecond);
        });
    cycle_ = std::make_unique<core::DrawCycle>(session_, *stage_, prompt_, *watchedRecords_,
                                               *audio_, runDirectory, *seeds_);
    pressMark_ = new PressCodeMark(*records_, this);
    pressMark_->setVisible(
        settings::decodeFlag(readSetting(keys::zbt, keys::showPressCode)).value_or(true));
    connect(watchedRecords_.get(), &WatchedRecords::recordsWritten, pressMark_,
            &PressCodeMark::refresh);

    connect(stage_.get(), &QtStage::frameDue, this, [this] { cycle_->frameDue(); });
    connect(stage_.get(), &QtStage::fireworksDue, this, [this] { cycle_->fireworksDue(); });
    connect(autoStopTimer_, &QTimer::timeout, this, [this] { cycle_->stop(); });
    connect(controls_.start, &QAbstractButton::clicked, this, &StageWindow::startCommand);
    connect(controls_.stop, &QAbstractButton::clicked, this, &StageWindow::stopCommand);

    // A level is chosen from the list or typed. The box completes nothing by itself: a
    // completion would put a name in the box that the operator did not choose.
    QComboBox* levelBox = controls_.levelBox;
    levelBox->setCompleter(nullptr);
    connect(levelBox, &QComboBox::textActivated, this, &StageWindow::chooseLevel);
    connect(levelBox->lineEdit(), &QLineEdit::textEdited, this, &StageWindow::chooseLevel);

    auto* drawKeys = new DrawKeys(*this, *panel_.frame, this);
    for (QObject* watched : std::initializer_list<QObject*>{this, levelBox, levelBox->lineEdit()}) {
        drawKeys->watch(watched);
    }
    drawKeys->watchButton(controls_.start);
    drawKeys->watchButton(controls_.stop);

    connect(this, &StageWindow::resultsToggleRequested, this, &StageWindow::toggleResultsWindow);
}

void StageWindow::startCommand() {
    const bool logFrames =
        settings::decodeFlag(readSetting(keys::zbt, keys::frameLog)).value_or(false);
    stage_->setFrameLog(logFrames ? runFile(settings::files::frameLog) : std::string());
    cycle_->start();
}

void StageWindow::stopCommand() {
    cycle_->stop();
}

void StageWindow::chooseLevel(const QString& text) {
    const std::string name = toolkit::toGbk(text);
    session_.levelBoxText = name;
    const core::LevelChoice choice = core::selectLevel(session_, name);
    if (choice.refused) {
        prompt_.message(toolkit::gbkFromUtf8("没有本奖项或本奖项已经抽取完毕！"));
        return;
    }
    const StageControls& c = controls_;
    c.start->setFocus(Qt::OtherFocusReason);
    if (choice.progressText) {
        c.progress->setText(toolkit::fromGbk(*choice.progressText));
    }
    c.winners->hide();
    c.congrats->hide();
    c.prizeName->setText(text);
    // A text that names no level keeps the picture of the level chosen before.
    if (!name.empty() && choice.pictureLevel) {
        const std::string picture = runFile(event::prizePicture(*choice.pictureLevel + 1));
        const auto bytes = platform::readFile(picture);
        c.picture->loadFromData(bytes ? QByteArray::fromStdString(*bytes) : QByteArray());
    }
    // Picture and prize name stand together, and only over a picture that loads.
    const bool shown = c.picture->hasPicture();
    c.picture->setVisible(shown);
    c.prizeName->setVisible(shown);
    fitWinnersBand();
    c.progress->resize(progressLabelWidth(toolkit::toGbk(c.progress->text()).size(), layoutScale_),
                       c.progress->height());
}

void StageWindow::showResultsWindow() {
    if (resultsWindow_) {
        return;
    }
    session_.resultsShown = true;
    results::openResultsWindow(
        this, geometry(), controls_.mainTitle->text(), session_.results, settings_,
        [this](results::ResultsWindow& window) {
            resultsWindow_ = &window;
            const settings::AuditLog& log = records_->auditLog();
            window.setAuditSeal(QString::fromStdString(settings::fingerprintOf(log.listHash())),
                                QString::fromStdString(log.lastHash()),
                                QString::fromStdString(settings::latestPressLine(log)));
            // F1 as an application shortcut of the stage does not reach past a modal window;
            // the results window then hears it itself.
            if (hotkeys_ == nullptr || !hotkeys_->systemWide(platform::Hotkey::F1)) {
                auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &window);
                connect(f1, &QShortcut::activated, &window, &QDialog::reject);
            }
        });
    resultsWindow_ = nullptr;
    session_.resultsShown = false;
}

void StageWindow::toggleResultsWindow() {
    if (resultsWindow_) {
        resultsWindow_->reject();
        return;
    }
    showResultsWindow();
}

} // namespace screen
