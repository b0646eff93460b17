#pragma once
// The stage: the main window 窗口_抽奖 that the audience watches. It holds the draw session
// (the model), the settings file and the prompt; its start-up, layout and appearance
// operations are split over start_up.cpp, stage_layout.cpp and stage_appearance.cpp.
#include "core/draw_cycle.h"
#include "core/draw_session.h"
#include "event/notary.h"
#include "event/record_files.h"
#include "operator_ui/settings_panel.h"
#include "platform/exclusive_file.h"
#include "settings/file_names.h"
#include "settings/settings_file.h"
#include "settings/stored_values.h"
#include "stage/list_preload.h"
#include "stage/process_services.h"
#include "stage/stage_controls.h"
#include "toolkit/qt_prompt.h"

#include <QAction>
#include <QColor>
#include <QMenu>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class GlobalHotkeys;
enum class Hotkey;
} // namespace platform

namespace effects {
class FireworksWindow;
class QtAudioPlayer;
} // namespace effects
namespace results {
class ResultsWindow;
}

namespace screen {

class PressCodeMark;
class CheckInController;
class QtStage;
class SplashWindow;
class StageScreens;
class WatchedRecords;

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

enum class InterfaceMode { FullScreen, Windowed };
enum class TextRole { MainTitle, Subtitle, WinnersText, CongratsText };
enum class StartOutcome { Ready, EndProgram };

class StageWindow : public QWidget {
    Q_OBJECT
  public:
    explicit StageWindow(StageEnvironment environment, QWidget* parent = nullptr);
    ~StageWindow() override;

    // The start-up sequence; EndProgram when a second instance or a missing candidate list
    // ends the program (exit code 0). Otherwise the stage is ready to be shown.
    StartOutcome startUp();

    // Screen layout and repositioning.
    void applyInterfaceMode(InterfaceMode mode);
    InterfaceMode interfaceMode() const { return mode_; }
    void applyDefaultLayoutBeforeSettings();
    void applyDefaultLayoutAfterSettings();
    void restoreSavedPositions();
    void saveAllPositions();
    // The prize picture's size from the draw options.
    void applyPictureSize();
    // 按屏幕排版: the stage laid out for the window's present size, from the 1024 × 768 design
    // (stage_fit.cpp); stored like drags and font choices, so that it persists.
    void layOutForScreen();
    // The stage's sizes against the design: 1 unless 按屏幕排版 laid it out.
    double layoutScale() const { return layoutScale_; }
    // The screen the stage stands on from now on (its place and size on the desktop); the
    // layout follows when the interface mode and the layout operations run again. The choice
    // of screen is StageScreens's (stage_screens.cpp).
    void useScreen(const QRect& geometry);

    // Appearance; every change is stored at once.
    void changeMainTitle();
    void changeSubtitle();
    void chooseBackgroundPicture();
    void removeBackgroundPicture();
    void chooseBackgroundColour();
    void chooseMusic();
    void setMusicEnabled(bool on);
    void chooseFont(TextRole role);
    void setWinnerAlignment(int alignment);
    void minimizeStage();
    void applyStoredFont(TextRole role);
    void applyButtonFaces(bool englishButtons);
    void applyButtonHeight(bool hideButtons);

    // The background: a colour, and over it a picture from bytes (none when they give none).
    void setBackgroundColour(const QColor& colour);
    QColor backgroundColour() const { return backgroundColour_; }
    bool setBackgroundPicture(const QByteArray& bytes);
    bool hasBackgroundPicture() const { return !background_.isNull(); }

    // The prize picture indicators, the panel kept in front, the windowed size stored.
    void indicatorTick();

    // Leaving the program (stage_exit.cpp): the progress question, the dated results copy,
    // the settings enciphered again. False when the operator cancels; otherwise the program
    // ends and nothing of it runs any more.
    bool requestExit();

    // The settings panel (settings_panel_actions.cpp); levels are numbered 1..8.
    void showSettingsPanel();
    void hideSettingsPanel();
    void saveSettings();
    void choosePrizePicture(int level);
    void clearPrizePicture(int level);
    // The password window 窗口_密码, modal over the stage.
    void openPasswordWindow();

    // The popup menu and the commands only it reaches (main_menu.cpp).
    QMenu* mainMenu() const { return mainMenu_; }
    void popupMainMenu(const QPoint& globalPosition);
    void forfeitWinner();
    void exportResults();
    void showNonWinners();
    // The candidate list's fingerprint shown large over the stage until a click or a key
    // (list_fingerprint.cpp).
    void showListFingerprint();

    // 软件初始化: a clean run directory, then a new instance of the program
    // (software_reset.cpp).
    void initializeSoftware();
    // A new instance of the program on `runDirectory` (both locks and the hotkeys given up
    // first); this one is ending.
    void restartIn(const QString& runDirectory);

    // The draw (draw_controls.cpp): the Start and Stop commands of the buttons and the Space
    // key, the level choice of the level box, and the results window of F1 and the menu.
    void startCommand();
    void stopCommand();
    void chooseLevel(const QString& text);
    // Opens the results window modally (returns when it is closed); nothing when it is open.
    void showResultsWindow();
    // F1: opens the results window, or closes it when it is open.
    void toggleResultsWindow();
    core::DrawCycle& cycle() { return *cycle_; }
    QtStage& stageView() { return *stage_; }
    settings::RecordFiles& records() { return *records_; }
    // The records as the draw writes them, with the last cycle's batch.
    const WatchedRecords& watchedRecords() const { return *watchedRecords_; }
    // The global hotkeys; null before the start-up registers them.
    const platform::GlobalHotkeys* hotkeys() const { return hotkeys_; }
    effects::FireworksWindow& fireworks() { return *fireworks_; }

    core::DrawSession& session() { return session_; }
    // The lock on the candidate list, for the commands that replace the list.
    std::optional<platform::ExclusiveFile>& candidateFile() { return candidateFile_; }
    // 开始签到 / 结束签到, the wall and the desk's check-in.
    CheckInController& checkIn() { return *checkIn_; }
    settings::SettingsFile& settingsFile() { return settings_; }
    toolkit::QtPrompt& prompt() { return prompt_; }
    const StageControls& controls() const { return controls_; }
    const SettingsPanel& panel() const { return panel_; }
    const StageEnvironment& environment() const { return environment_; }

    // The check-marked items of the popup menu.
    QAction* alignCentreAction() const { return alignCentre_; }
    QAction* alignLeftAction() const { return alignLeft_; }
    QAction* alignRightAction() const { return alignRight_; }
    QAction* musicOnAction() const { return musicOn_; }
    QAction* musicOffAction() const { return musicOff_; }
    QAction* windowedAction() const { return windowed_; }
    QAction* fullScreenAction() const { return fullScreen_; }

    // A global hotkey report (F1, Ctrl+Shift+K, Ctrl+Shift+L).
    void hotkeyPressed(platform::Hotkey hotkey);

  signals:
    void resultsToggleRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Start-up pieces (start_up.cpp).
    bool takeInstanceLock();
    bool openCandidateList();
    void loadSettingsIntoControls();
    void loadPool();
    void offerResume();
    void applyStoredAlignment();
    void applyTitleFile();
    // Drag-to-move of the movable elements (stage_layout.cpp).
    void installDrags();
    void afterStartButtonDrag();
    void writePosition(const QWidget* element, std::string_view leftKey, std::string_view topKey);
    // The winners and 恭喜 labels lie above the prize picture; presses there reach the picture.
    void installPressThrough();
    // 按屏幕排版's sizes that have no keys of their own, from its stored scale (stage_fit.cpp).
    void readLayoutScale();
    void applyLayoutScale();
    // After 按屏幕排版 the winners' band ends beside the prize picture while it is shown, the
    // prize name stands above it and the main title is centred.
    void fitWinnersBand();
    // Appearance pieces (stage_appearance.cpp).
    toolkit::TransparentLabel* labelOf(TextRole role) const;
    void applyHeightRule(TextRole role);
    void writeFontKeys(TextRole role);
    // The winners' alignment on the label and as the menu's mark.
    void showWinnerAlignment(settings::Alignment alignment);
    // The draw's parts and the controls that issue its commands (draw_controls.cpp).
    void installDrawControls();
    // Operator commands (settings_panel_actions.cpp, main_menu.cpp, stage_exit.cpp).
    void installPanelActions();
    void installMainMenu();
    std::string datedResultsName() const;
    void haltActivity();
    void endProgram();

    // Settings access: sections and keys as the program spells them, values GBK.
    std::string readSetting(std::string_view section, std::string_view key,
                            std::string_view fallback = {}) const;
    void writeSetting(std::string_view section, std::string_view key, std::string_view value);
    std::string runFile(std::string_view name) const;

    StageEnvironment environment_;
    core::DrawSession session_;
    settings::SettingsFile settings_;
    toolkit::QtPrompt prompt_;
    std::optional<platform::ExclusiveFile> instanceLock_;
    std::optional<platform::ExclusiveFile> candidateFile_;
    std::unique_ptr<ListPreload> listPreload_;

    StageControls controls_;
    SettingsPanel panel_;
    SplashWindow* splash_ = nullptr;
    platform::GlobalHotkeys* hotkeys_ = nullptr;
    QTimer* indicatorTimer_; // 时钟_判断有否图片
    QTimer* autoStopTimer_;  // 时钟_定时停止

    std::unique_ptr<settings::RecordFiles> records_;
    std::unique_ptr<WatchedRecords> watchedRecords_;
    StageScreens* screens_ = nullptr;
    effects::QtAudioPlayer* audio_ = nullptr;
    effects::FireworksWindow* fireworks_ = nullptr; // 窗口_烟花
    std::unique_ptr<QtStage> stage_;
    std::unique_ptr<settings::PressSeeds> seeds_; // before the cycle, which draws with them
    std::unique_ptr<core::DrawCycle> cycle_;
    PressCodeMark* pressMark_ = nullptr;
    QPointer<results::ResultsWindow> resultsWindow_; // 窗口_结果 while it is open
    CheckInController* checkIn_ = nullptr;

    QAction* alignCentre_;
    QAction* alignLeft_;
    QAction* alignRight_;
    QAction* musicOn_;
    QAction* musicOff_;
    QAction* windowed_;
    QAction* fullScreen_;
    QMenu* mainMenu_ = nullptr;
    bool exitDecided_ = false; // the exit question was answered: the program is ending

    InterfaceMode mode_ = InterfaceMode::FullScreen;
    double layoutScale_ = 1;
    bool laidOutForScreen_ = false; // 按屏幕排版 has laid the stage out (its scale is stored)
    QColor backgroundColour_;
    QPixmap background_;
    QPixmap scaledBackground_;
};

} // namespace screen
