/*
 * Connects the stage's controls to the running event's draw and shows what comes back. Buttons,
 * keys, level box and timer call the running event; it answers with signals, on which the frame
 * log is set, the press mark refreshed or the chosen level shown. The constructor makes the timer,
 * sound, fireworks and view first, opens the draw with the view and the sound, and only then
 * connects the signals. While the results window is open, showResultsWindow is still waiting
 * inside its call, and resultsWindow_ points at the window.
 */
#include "draw_controller.h"

#include "core/draw_cycle.h"
#include "core/results_display.h"
#include "event/notary.h"
#include "event/stage_files.h"
#include "platform/files.h"
#include "platform/hotkeys/global_hotkeys.h"
#include "results/results_window.h"
#include "running_event/running_event.h"
#include "settings/file_names.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/draw_keys.h"
#include "stage/effects/fireworks_window.h"
#include "stage/effects/qt_audio_player.h"
#include "stage/press_code_mark.h"
#include "stage/qt_stage.h"
#include "stage/stage_layout.h"
#include "stage/stage_menu.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QLineEdit>
#include <QShortcut>
#include <QTimer>

namespace stage {

namespace keys = settings::keys;

namespace {

// The notary's code for a press, asked once the operator's part is fixed; nothing on Cancel.
std::optional<std::string> askNotaryCode(toolkit::QtPrompt& prompt, std::uint64_t press,
                                         std::uint32_t stopMillisecond) {
    // Asks again until the code passes isNotaryCode or the operator cancels, so a caller gets
    // either an accepted code or nothing.
    const std::string question = toolkit::gbkFromUtf8(
        event::operatorPartText(press, stopMillisecond) + "\r\n\r\n请公证员输入公证码表上的第 " +
        std::to_string(press) + " 个公证码（8 位数字）：");
    for (;;) {
        const auto typed = prompt.askText(question, toolkit::gbkFromUtf8("公证模式"), {});
        if (!typed) {
            return std::nullopt;
        }
        // Trims as Unicode text and converts back, so blanks around the digits are forgiven.
        const std::string code = toolkit::toGbk(toolkit::fromGbk(*typed).trimmed());
        if (event::isNotaryCode(code)) {
            return code;
        }
        prompt.message(toolkit::gbkFromUtf8("公证码是 8 位数字，请重新输入。"));
    }
}

} // namespace

DrawController::DrawController(StageWindow& stage) : stage_(stage) {
    event::EventFolder& folder = stage.folder();
    const StageControls& controls = stage.controls();
    autoStopTimer_ = new QTimer(&stage);
    autoStopTimer_->setObjectName(QStringLiteral("时钟_定时停止"));
    autoStopTimer_->setSingleShot(true);
    autoStopTimer_->setTimerType(Qt::PreciseTimer);
    audio_ = new effects::QtAudioPlayer(&stage);
    auto* fireworks = new effects::FireworksWindow(&stage, stage.environment().runDirectory);
    view_ = std::make_unique<QtStage>(controls, *stage.menu().marks().musicOn, *fireworks,
                                      *autoStopTimer_);
    running_event::RunningEvent& event = stage.runningEvent();
    // view_ must exist by now, since the draw is opened on it. The notary callback captures only
    // the stage, not the controller.
    event.openDraw({*view_, stage.prompt(), *audio_,
                    [&stage](std::uint64_t press, std::uint32_t stopMillisecond) {
                        return askNotaryCode(stage.prompt(), press, stopMillisecond);
                    }});
    // A flag that cannot be decoded counts as true here and for the press mark, but as false in
    // setFrameLog.
    view_->setTopPrizeReveal(
        settings::decodeFlag(folder.settings.readValue(keys::zbt, keys::topPrizeReveal))
            .value_or(true));
    pressMark_ = new PressCodeMark(folder.records, &stage);
    pressMark_->setVisible(
        settings::decodeFlag(folder.settings.readValue(keys::zbt, keys::showPressCode))
            .value_or(true));
    QObject::connect(&event, &running_event::RunningEvent::recordsWritten, pressMark_,
                     &PressCodeMark::refresh);
    // The controller is no QObject, so the stage is the context of the lambdas that capture this:
    // Qt drops those connections when the stage is destroyed, not when the controller is.
    QObject::connect(&event, &running_event::RunningEvent::starting, &stage,
                     [this] { setFrameLog(); });
    QObject::connect(&event, &running_event::RunningEvent::rolling, pressMark_,
                     &PressCodeMark::showRolling);
    QObject::connect(&event, &running_event::RunningEvent::levelChosen, &stage,
                     [this](const std::string& name, const core::LevelChoice& choice) {
                         showLevel(name, choice);
                     });

    // A press that ends without a batch (called off, not saved) gives the corner back to the
    // latest batch.
    QObject::connect(view_.get(), &QtStage::frameDue, &stage, [this, &event] {
        // The frame is handled first, since it may be the one that ends the rolling; the state is
        // read after it.
        event.frameDue();
        if (event.cycle().state() != core::CycleState::Rolling) {
            pressMark_->refresh();
        }
    });
    QObject::connect(view_.get(), &QtStage::fireworksDue, &event,
                     &running_event::RunningEvent::fireworksDue);
    QObject::connect(autoStopTimer_, &QTimer::timeout, &event, &running_event::RunningEvent::stop);
    QObject::connect(controls.start, &QAbstractButton::clicked, &stage, [this] { startCommand(); });
    QObject::connect(controls.stop, &QAbstractButton::clicked, &stage, [this] { stopCommand(); });

    // A level is chosen from the list or typed. The box completes nothing by itself: a
    // completion would put a name in the box that the operator did not choose.
    QComboBox* levelBox = controls.levelBox;
    levelBox->setCompleter(nullptr);
    const auto choose = [this](const QString& text) { chooseLevel(text); };
    // Both signals come only from the user's own choice or typing, so text set by code does not
    // choose a level.
    QObject::connect(levelBox, &QComboBox::textActivated, &stage, choose);
    QObject::connect(levelBox->lineEdit(), &QLineEdit::textEdited, &stage, choose);

    auto* drawKeys = new DrawKeys(*this, stage.settingsPanel(), &stage);
    for (QObject* watched :
         std::initializer_list<QObject*>{&stage, levelBox, levelBox->lineEdit()}) {
        drawKeys->watch(watched);
    }
    drawKeys->watchButton(controls.start);
    drawKeys->watchButton(controls.stop);

    QObject::connect(&stage, &StageWindow::resultsToggleRequested, &stage,
                     [this] { toggleResultsWindow(); });
}

// Defined here, where QtStage is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
DrawController::~DrawController() = default;

void DrawController::prepareSound() {
    audio_->prepare();
}

void DrawController::startCommand() {
    stage_.runningEvent().start();
}

// Runs on the starting signal rather than in startCommand, so the setting is read again for each
// Start, and a Start given to the running event elsewhere gets it too. An empty name is passed
// when logging is off.
void DrawController::setFrameLog() {
    const event::EventFolder& folder = stage_.folder();
    const bool logFrames =
        settings::decodeFlag(folder.settings.readValue(keys::zbt, keys::frameLog)).value_or(false);
    view_->setFrameLog(logFrames ? folder.file(settings::files::frameLog) : std::string());
}

void DrawController::stopCommand() {
    stage_.runningEvent().stop();
}

core::DrawCycle& DrawController::cycle() {
    return stage_.runningEvent().cycle();
}

// Only passes the text on; the stage changes when levelChosen comes back and calls showLevel.
void DrawController::chooseLevel(const QString& text) {
    stage_.runningEvent().chooseLevel(toolkit::toGbk(text));
}

void DrawController::showLevel(const std::string& name, const core::LevelChoice& choice) {
    const QString text = toolkit::fromGbk(name);
    const StageControls& c = stage_.controls();
    c.start->setFocus(Qt::OtherFocusReason);
    if (choice.progressText) {
        c.progress->setText(toolkit::fromGbk(*choice.progressText));
    }
    c.winners->hide();
    c.congrats->hide();
    c.prizeName->setText(text);
    // A text that names no level keeps the picture of the level chosen before.
    if (!name.empty() && choice.pictureLevel) {
        // Levels count from 0 and picture numbers from 1: pictureLevel 0 asks for prizePicture(1).
        const std::string picture =
            stage_.folder().file(event::prizePicture(*choice.pictureLevel + 1));
        const auto bytes = platform::readFile(picture);
        c.picture->loadFromData(bytes ? QByteArray::fromStdString(*bytes) : QByteArray());
    }
    // Picture and prize name stand together, and only over a picture that loads.
    const bool shown = c.picture->hasPicture();
    c.picture->setVisible(shown);
    c.prizeName->setVisible(shown);
    StageLayout& layout = stage_.layout();
    layout.fitWinnersBand();
    // The width follows the text's length in GBK bytes, where a Chinese character counts two and
    // an ASCII one counts one: 第3次 is 5.
    c.progress->resize(
        progressLabelWidth(toolkit::toGbk(c.progress->text()).size(), layout.layoutScale()),
        c.progress->height());
}

// openResultsWindow returns only when the window closes, so the lines after it are the cleanup.
// The guard keeps a second window from opening meanwhile.
void DrawController::showResultsWindow() {
    if (resultsWindow_) {
        return;
    }
    core::DrawSession& session = stage_.session();
    session.resultsShown = true;
    std::vector<std::string> levelOrder;
    for (const core::PrizeLevel& level : session.levels) {
        levelOrder.push_back(level.name);
    }
    const std::string printed = core::resultsByLevel(session.results, levelOrder, session.options);
    // The callback may take printed by reference, as that local outlives the modal call.
    results::openResultsWindow(
        &stage_, stage_.geometry(), stage_.controls().mainTitle->text(),
        core::maskedResults(session.results, session.options), stage_.settingsFile(),
        stage_.prompt(), [this, &printed](results::ResultsWindow& window) {
            // Set from inside the callback, because toggleResultsWindow and halt need the window
            // while the call is still blocking.
            resultsWindow_ = &window;
            window.setPrintedResults(printed);
            window.setDialogParent(stage_.prompt().parentWindow());
            const event::AuditLog& log = stage_.folder().records.auditLog();
            window.setAuditSeal(QString::fromStdString(event::fingerprintOf(log.listHash())),
                                QString::fromStdString(log.lastHash()),
                                QString::fromStdString(event::latestPressLine(log)));
            // F1 as an application shortcut of the stage does not reach past a modal window;
            // the results window then hears it itself.
            const platform::GlobalHotkeys* hotkeys = stage_.hotkeys();
            if (hotkeys == nullptr || !hotkeys->systemWide(platform::Hotkey::F1)) {
                auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), &window);
                QObject::connect(f1, &QShortcut::activated, &window, &QDialog::reject);
            }
        });
    resultsWindow_ = nullptr;
    session.resultsShown = false;
}

void DrawController::toggleResultsWindow() {
    if (resultsWindow_) {
        // Ends the modal loop, so the waiting showResultsWindow goes on and clears resultsWindow_
        // and resultsShown; nothing needs clearing here.
        resultsWindow_->reject();
        return;
    }
    showResultsWindow();
}

void DrawController::forfeitWinner() {
    stage_.runningEvent().forfeit();
}

void DrawController::halt() {
    // The timer is stopped on its own because its timeout goes straight to the running event, past
    // view_.
    autoStopTimer_->stop();
    if (resultsWindow_) {
        resultsWindow_->stopScrolling();
    }
    // Silences frameDue and fireworksDue together, whatever the view still does.
    view_->blockSignals(true);
}

} // namespace stage
