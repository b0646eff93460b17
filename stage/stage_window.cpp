#include "stage_window.h"

#include "platform/hotkeys/global_hotkeys.h"
#include "settings/settings_keys.h"
#include "stage/button_face.h"
#include "stage/checkin_controller.h"
#include "stage/draw_controller.h"
#include "stage/full_screen_hold.h"
#include "stage/settings_panel_controller.h"
#include "stage/stage_appearance.h"
#include "stage/stage_exit.h"
#include "stage/stage_layout.h"
#include "stage/stage_menu.h"
#include "stage/stage_mirror.h"
#include "stage/stage_start_up.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_button.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace stage {

namespace keys = settings::keys;

StageWindow::StageWindow(StageEnvironment environment, const toolkit::QtPrompt& prompt,
                         std::unique_ptr<ListPreload> listPreload, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)),
      event_(environment_.runDirectory.toStdString()), prompt_(prompt.over(this)) {
    // First, so that the list loads beside everything that follows.
    startUp_ = std::make_unique<StageStartUp>(*this, std::move(listPreload));
    setObjectName(QStringLiteral("窗口_抽奖"));
    setWindowTitle(QStringLiteral("QuorvaneVer5.5"));
    setGeometry(50, 50, 1000, 760);
    // The background (colour or picture) covers the whole window: Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    new FullScreenHold(*this);

    controls_ = buildStageControls(this);
    // The built-in faces; the run directory's pictures replace them when chosen.
    controls_.start->setPicture(QPixmap::fromImage(buttonFace(QStringLiteral("开始"))));
    controls_.stop->setPicture(QPixmap::fromImage(buttonFace(QStringLiteral("停止"))));
    panel_ = std::make_unique<SettingsPanelController>(*this);
    connect(controls_.levelBox, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { session().levelBoxText = toolkit::toGbk(text); });
    menu_ = std::make_unique<StageMenu>(*this);

    indicatorTimer_ = new QTimer(this);
    indicatorTimer_->setObjectName(QStringLiteral("时钟_判断有否图片"));
    indicatorTimer_->setInterval(300);
    connect(indicatorTimer_, &QTimer::timeout, this, &StageWindow::indicatorTick);

    appearance_ = std::make_unique<StageAppearance>(*this);
    layout_ = std::make_unique<StageLayout>(*this);
    exit_ = std::make_unique<StageExit>(*this);
    layout_->installDrags();
    draw_ = std::make_unique<DrawController>(*this);
    checkIn_ = new CheckInController(*this);
    menu_->install();
    // Last, so that its filter sees the labels' presses before their drags and the menu do.
    layout_->installPressThrough();
}

StageWindow::~StageWindow() = default;

void StageWindow::startMirror() {
    mirror_ = std::make_unique<StageMirror>(*this, folder(), prompt());
}

StartOutcome StageWindow::startUp() {
    return startUp_->run();
}

const operator_ui::SettingsPanel& StageWindow::panel() {
    return panel_->widgets();
}

void StageWindow::raisePanelGroup() {
    panel_->raiseGroup();
}

void StageWindow::useScreen(const QRect& geometry) {
    environment_.screenOrigin = geometry.topLeft();
    environment_.screenSize = geometry.size();
}

void StageWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    appearance_->paintBackground(painter, size());
    if (!painted_) {
        painted_ = true;
        // The sound players load Qt's media plug-ins: made once the stage is on screen, they
        // keep the start short and are ready before the first Start.
        QTimer::singleShot(0, this, [this] { draw_->prepareSound(); });
    }
}

void StageWindow::closeEvent(QCloseEvent* event) {
    if (exit_->decided() || exit_->requestExit()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void StageWindow::registerHotkeys() {
    hotkeys_ = new platform::GlobalHotkeys(this);
    connect(hotkeys_, &platform::GlobalHotkeys::activated, this, &StageWindow::hotkeyPressed);
}

void StageWindow::hotkeyPressed(platform::Hotkey hotkey) {
    switch (hotkey) {
    case platform::Hotkey::F1:
        emit resultsToggleRequested();
        break;
    case platform::Hotkey::CtrlShiftK:
        controls_.cornerSwitch->show();
        break;
    case platform::Hotkey::CtrlShiftL:
        controls_.cornerSwitch->hide();
        break;
    }
}

void StageWindow::startIndicators() {
    indicatorTimer_->start();
}

void StageWindow::stopIndicators() {
    indicatorTimer_->stop();
}

void StageWindow::indicatorTick() {
    panel_->showPictureIndicators();
    // The windowed size persists through this tick; the keys are rewritten only when the
    // size differs from what they hold, so the file is not synced to disk three times a second.
    if (layout_->interfaceMode() == InterfaceMode::Windowed && !isMinimized()) {
        const std::string w = std::to_string(width());
        const std::string h = std::to_string(height());
        settings::SettingsFile& file = folder().settings;
        if (file.readValue(keys::weizhi, keys::windowWidth) != w ||
            file.readValue(keys::weizhi, keys::windowHeight) != h) {
            file.writeValue(keys::weizhi, keys::windowWidth, w);
            file.writeValue(keys::weizhi, keys::windowHeight, h);
        }
    }
}

void StageWindow::restartIn(const QString& runDirectory) {
    // The new instance must find neither lock held, nor the hotkeys grabbed: it starts as an
    // ordinary second start.
    if (folder().candidateList) {
        folder().candidateList->close();
    }
    if (folder().instanceLock) {
        folder().instanceLock->close();
    }
    delete hotkeys_;
    hotkeys_ = nullptr;
    environment_.startProgram(QCoreApplication::applicationFilePath(), {runDirectory},
                              QDir::currentPath());
}

} // namespace stage
