// The draw controls: the level box, the Start and Stop buttons, the Space key and the results
// window of F1, with the parts of the draw they drive.
#include "platform/files.h"
#include "platform/hotkeys/global_hotkeys.h"
#include "results/results_window.h"
#include "screen/effects/fireworks_window.h"
#include "screen/effects/qt_audio_player.h"
#include "screen/qt_stage.h"
#include "screen/run_files.h"
#include "screen/stage_window.h"
#include "screen/toolkit/gbk_text.h"
#include "screen/toolkit/picture_box.h"
#include "screen/toolkit/picture_button.h"
#include "screen/toolkit/transparent_label.h"
#include "settings/settings_keys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

namespace screen {

namespace keys = settings::keys;

namespace {

// The times of the scroll frames, when the settings ask for them.
constexpr std::string_view kFrameLogFile = "帧日志.txt";

// Space (key code 32) pressed in the main window, on its buttons or in the level box issues
// Start while the settings panel is hidden. It is then taken whole: the level box does not
// type a space after the Start. The buttons never take Space as a click of their own, so a
// press issues exactly one command. A key held down repeats its press; only the first counts.
class SpaceKey : public QObject {
  public:
    SpaceKey(StageWindow& stage, const QWidget& panel, const StageControls& controls)
        : QObject(&stage), stage_(stage), panel_(panel), start_(controls.start),
          stop_(controls.stop) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Space) {
            return false;
        }
        if (!panel_.isHidden()) {
            return watched == start_ || watched == stop_;
        }
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
            stage_.startCommand();
        }
        return true;
    }

  private:
    StageWindow& stage_;
    const QWidget& panel_;
    const QObject* start_;
    const QObject* stop_;
};

} // namespace

void StageWindow::installDrawControls() {
    const std::string runDirectory = environment_.runDirectory.toStdString();
    records_ = std::make_unique<settings::RecordFiles>(runDirectory, settings_);
    audio_ = new effects::QtAudioPlayer(this);
    fireworks_ = new effects::FireworksWindow(this, environment_.runDirectory);
    stage_ = std::make_unique<QtStage>(controls_, *musicOn_, *fireworks_, *autoStopTimer_);
    cycle_ = std::make_unique<core::DrawCycle>(session_, *stage_, prompt_, *records_, *audio_,
                                               runDirectory);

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

    auto* space = new SpaceKey(*this, *panel_.frame, controls_);
    for (QObject* watched : std::initializer_list<QObject*>{this, controls_.start, controls_.stop,
                                                            levelBox, levelBox->lineEdit()}) {
        watched->installEventFilter(space);
    }

    connect(this, &StageWindow::resultsToggleRequested, this, &StageWindow::toggleResultsWindow);
}

void StageWindow::startCommand() {
    const bool logFrames =
        readSetting(keys::zbt, keys::frameLog) == toolkit::gbkFromUtf8(keys::yes);
    stage_->setFrameLog(logFrames ? runFile(kFrameLogFile) : std::string());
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
        const std::string picture = runFile(std::string(files::prizePictureDirectory) + "/" +
                                            std::to_string(*choice.pictureLevel + 1) + ".jpg");
        const auto bytes = platform::readFile(picture);
        c.picture->loadFromData(bytes ? QByteArray::fromStdString(*bytes) : QByteArray());
    }
    // Picture and prize name stand together, and only over a picture that loads.
    const bool shown = c.picture->hasPicture();
    c.picture->setVisible(shown);
    c.prizeName->setVisible(shown);
    c.progress->resize(progressLabelWidth(toolkit::toGbk(c.progress->text()).size()),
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
