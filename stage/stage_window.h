#pragma once
// The stage: the main window 窗口_抽奖 that the audience watches. It holds the event folder,
// the prompt and the controls, and composes the parts that act on them: the start-up, the
// layout, the appearance, the draw, the settings panel, the popup menu and the exit, each a
// class of its own that reaches the others through this window.
#include "operator_ui/settings_panel.h"
#include "running_event/running_event.h"
#include "settings/file_names.h"
#include "stage/list_preload.h"
#include "stage/process_services.h"
#include "stage/stage_controls.h"
#include "toolkit/qt_prompt.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

class QTimer;

namespace platform {
class GlobalHotkeys;
enum class Hotkey;
} // namespace platform

namespace stage {

class CheckInController;
class DrawController;
class SettingsPanelController;
class StageAppearance;
class StageExit;
class StageLayout;
class StageMenu;
class StageMirror;
class StageStartUp;
enum class StartOutcome;

// Where the stage finds its files and how big the screen is; the program passes the real
// ones, tests their own.
struct StageEnvironment {
    QString runDirectory; // where the event's files live
    QSize screenSize;     // the primary screen's full size
    QPoint screenOrigin;  // that screen's top-left on the desktop
    QString titleFile = QString::fromUtf8(settings::files::titleFile.data(),
                                          qsizetype(settings::files::titleFile.size()));
    LocalClock localTime = systemLocalTime;           // names the dated results copy at exit
    StartProgram startProgram = startDetachedProgram; // the restart after initialization
    EndProgram endProgram = endEventLoop;             // the orderly end of the program
    OpenDocument openDocument = openWithDesktop;      // the exported results
};

class StageWindow : public QWidget {
    Q_OBJECT
  public:
    // The stage's dialogs, and those of the parts, stand over it as `prompt`'s kind;
    // `listPreload`, when given, has begun reading the event's candidate list before the window.
    StageWindow(StageEnvironment environment, const toolkit::QtPrompt& prompt,
                std::unique_ptr<ListPreload> listPreload = nullptr, QWidget* parent = nullptr);
    ~StageWindow() override;

    // The start-up sequence; EndProgram when a second instance or a missing candidate list
    // ends the program (exit code 0). Otherwise the stage is ready to be shown.
    StartOutcome startUp();

    // The parts.
    StageLayout& layout() { return *layout_; }
    StageAppearance& appearance() { return *appearance_; }
    DrawController& draw() { return *draw_; }
    SettingsPanelController& settingsPanel() { return *panel_; }
    StageMenu& menu() { return *menu_; }
    StageExit& stageExit() { return *exit_; }
    // 开始签到 / 结束签到, the wall and the desk's check-in.
    CheckInController& checkIn() { return *checkIn_; }
    // The event's mirror; null before the start-up made it.
    StageMirror* mirror() const { return mirror_.get(); }
    // The mirror, once the event is loaded: it copies the folder from then on.
    void startMirror();

    // What the parts share.
    // The event the stage shows.
    running_event::RunningEvent& runningEvent() { return event_; }
    event::EventFolder& folder() { return event_.folder(); }
    core::DrawSession& session() { return event_.session(); }
    settings::SettingsFile& settingsFile() { return event_.folder().settings; }
    toolkit::QtPrompt& prompt() { return *prompt_; }
    const StageControls& controls() const { return controls_; }
    const operator_ui::SettingsPanel& panel();
    // After an element was dragged over the settings panel: its group goes back above it.
    void raisePanelGroup();
    const StageEnvironment& environment() const { return environment_; }
    // The screen the stage stands on from now on (its place and size on the desktop); the
    // layout follows when the interface mode and the layout operations run again. The choice
    // of screen is StageScreens's (stage_screens.cpp).
    void useScreen(const QRect& geometry);

    // The global hotkeys; null before the start-up registers them.
    const platform::GlobalHotkeys* hotkeys() const { return hotkeys_; }
    void registerHotkeys();
    // A global hotkey report (F1, Ctrl+Shift+K, Ctrl+Shift+L).
    void hotkeyPressed(platform::Hotkey hotkey);

    // The prize picture indicators, the panel kept in front, the windowed size stored.
    void indicatorTick();
    void startIndicators();
    void stopIndicators();

    // A new instance of the program on `runDirectory` (both locks and the hotkeys given up
    // first); this one is ending.
    void restartIn(const QString& runDirectory);

  signals:
    void resultsToggleRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    StageEnvironment environment_;
    running_event::RunningEvent event_;
    std::unique_ptr<toolkit::QtPrompt> prompt_;
    StageControls controls_;
    platform::GlobalHotkeys* hotkeys_ = nullptr;
    QTimer* indicatorTimer_; // 时钟_判断有否图片
    CheckInController* checkIn_ = nullptr;
    bool painted_ = false;

    std::unique_ptr<StageStartUp> startUp_;
    std::unique_ptr<StageLayout> layout_;
    std::unique_ptr<StageAppearance> appearance_;
    std::unique_ptr<DrawController> draw_;
    std::unique_ptr<SettingsPanelController> panel_;
    std::unique_ptr<StageMenu> menu_;
    std::unique_ptr<StageExit> exit_;
    // Last: it ends, and the records stop telling it of commits, before the folder goes.
    std::unique_ptr<StageMirror> mirror_;
};

} // namespace stage
