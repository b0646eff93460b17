#include "stage_window.h"

#include "event/stage_files.h"
#include "platform/files.h"
#include "platform/hotkeys/global_hotkeys.h"
#include "settings/file_names.h"
#include "settings/settings_keys.h"
#include "stage/button_face.h"
#include "stage/full_screen_hold.h"
#include "stage/layout_rules.h"
#include "stage/qt_stage.h"
#include "stage/splash_window.h"
#include "stage/stage_screens.h"
#include "stage/watched_records.h"
#include "toolkit/gbk_text.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QPainter>
#include <QPushButton>

namespace screen {

namespace keys = settings::keys;

namespace {

QAction* checkAction(QObject* owner, const char* text, bool checked) {
    auto* action = new QAction(QString::fromUtf8(text), owner);
    action->setObjectName(QString::fromUtf8(text));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

} // namespace

StageWindow::StageWindow(StageEnvironment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)),
      settings_(platform::joinPath(environment_.runDirectory.toStdString(),
                                   settings::files::settingsFile)),
      prompt_(this) {
    listPreload_ = std::make_unique<ListPreload>(runFile(settings::files::candidateList));
    setObjectName(QStringLiteral("窗口_抽奖"));
    setWindowTitle(QStringLiteral("QuorvaneVer5.5"));
    setGeometry(50, 50, 1000, 760);
    new FullScreenHold(*this);
    backgroundColour_ = palette().color(QPalette::Window);

    controls_ = buildStageControls(this);
    // The built-in faces; the run directory's pictures replace them when chosen.
    controls_.start->setPicture(QPixmap::fromImage(buttonFace(QStringLiteral("开始"))));
    controls_.stop->setPicture(QPixmap::fromImage(buttonFace(QStringLiteral("停止"))));
    panel_ = buildSettingsPanel(this);
    bindPanelToSession(panel_, session_);
    connect(controls_.levelBox, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { session_.levelBoxText = toolkit::toGbk(text); });

    alignCentre_ = checkAction(this, "居中", true);
    alignLeft_ = checkAction(this, "左对齐", false);
    alignRight_ = checkAction(this, "右对齐", false);
    musicOn_ = checkAction(this, "启用背景音乐", true);
    musicOff_ = checkAction(this, "禁用背景音乐", false);
    windowed_ = checkAction(this, "窗口", false);
    fullScreen_ = checkAction(this, "全屏", true);

    indicatorTimer_ = new QTimer(this);
    indicatorTimer_->setObjectName(QStringLiteral("时钟_判断有否图片"));
    indicatorTimer_->setInterval(300);
    connect(indicatorTimer_, &QTimer::timeout, this, &StageWindow::indicatorTick);
    autoStopTimer_ = new QTimer(this);
    autoStopTimer_->setObjectName(QStringLiteral("时钟_定时停止"));
    autoStopTimer_->setSingleShot(true);
    autoStopTimer_->setTimerType(Qt::PreciseTimer);

    installDrags();
    installDrawControls();
    installPanelActions();
    installMainMenu();
    // Last, so that its filter sees the labels' presses before their drags and the menu do.
    installPressThrough();
}

StageWindow::~StageWindow() = default;

std::string StageWindow::runFile(std::string_view name) const {
    return platform::joinPath(environment_.runDirectory.toStdString(), name);
}

std::string StageWindow::readSetting(std::string_view section, std::string_view key,
                                     std::string_view fallback) const {
    return settings_.readValue(section, key, fallback);
}

void StageWindow::writeSetting(std::string_view section, std::string_view key,
                               std::string_view value) {
    settings_.writeValue(section, key, value);
}

void StageWindow::setBackgroundColour(const QColor& colour) {
    backgroundColour_ = colour;
    update();
}

bool StageWindow::setBackgroundPicture(const QByteArray& bytes) {
    QPixmap picture;
    // Background pictures are JPEG; anything else leaves the stage without a picture.
    if (bytes.isEmpty() || !picture.loadFromData(bytes, "JPEG")) {
        picture = QPixmap();
    }
    background_ = picture;
    scaledBackground_ = QPixmap();
    update();
    return !background_.isNull();
}

void StageWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColour_);
    if (background_.isNull()) {
        return;
    }
    // The picture is stretched over the whole stage, whatever the screen.
    if (scaledBackground_.size() != size()) {
        scaledBackground_ =
            background_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    painter.drawPixmap(0, 0, scaledBackground_);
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

void StageWindow::indicatorTick() {
    for (int n = 1; n <= 8; ++n) {
        const std::string picture = runFile(event::prizePicture(n));
        panel_.choose[n - 1]->setText(platform::fileExists(picture) ? QStringLiteral("《有")
                                                                    : QStringLiteral("《无"));
    }
    if (!panel_.frame->isHidden()) {
        panel_.frame->raise();
    }
    // The windowed size persists through this tick; the keys are rewritten only when the
    // size differs from what they hold, so the file is not synced to disk three times a second.
    if (mode_ == InterfaceMode::Windowed && !isMinimized()) {
        const std::string w = std::to_string(width());
        const std::string h = std::to_string(height());
        if (readSetting(keys::weizhi, keys::windowWidth) != w ||
            readSetting(keys::weizhi, keys::windowHeight) != h) {
            writeSetting(keys::weizhi, keys::windowWidth, w);
            writeSetting(keys::weizhi, keys::windowHeight, h);
        }
    }
}

} // namespace screen
