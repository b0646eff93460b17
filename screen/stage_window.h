#pragma once
// The stage: the main window 窗口_抽奖 that the audience watches. It holds the draw session
// (the model), the settings file and the prompt; its start-up, layout and appearance
// operations are split over start_up.cpp, stage_layout.cpp and stage_appearance.cpp.
#include "core/draw_session.h"
#include "platform/exclusive_file.h"
#include "screen/settings_panel.h"
#include "screen/stage_controls.h"
#include "screen/toolkit/qt_prompt.h"
#include "settings/settings_file.h"

#include <QAction>
#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class GlobalHotkeys;
enum class Hotkey;
} // namespace platform

namespace screen {

class SplashWindow;

// Where the stage finds its files and how big the screen is; the program passes the real
// ones, tests their own.
struct StageEnvironment {
    QString runDirectory;                            // the directory of the executable
    QSize screenSize;                                // the primary screen's full size
    QString titleFile = QStringLiteral("cjini.txt"); // named without a directory: the cwd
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

    core::DrawSession& session() { return session_; }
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
    // Appearance pieces (stage_appearance.cpp).
    toolkit::TransparentLabel* labelOf(TextRole role) const;
    void applyHeightRule(TextRole role);
    void setAlignmentChecks(QAction* checked);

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

    StageControls controls_;
    SettingsPanel panel_;
    SplashWindow* splash_ = nullptr;
    platform::GlobalHotkeys* hotkeys_ = nullptr;
    QTimer* indicatorTimer_; // 时钟_判断有否图片
    QTimer* autoStopTimer_;  // 时钟_定时停止

    QAction* alignCentre_;
    QAction* alignLeft_;
    QAction* alignRight_;
    QAction* musicOn_;
    QAction* musicOff_;
    QAction* windowed_;
    QAction* fullScreen_;

    InterfaceMode mode_ = InterfaceMode::FullScreen;
    QColor backgroundColour_;
    QPixmap background_;
    QPixmap scaledBackground_;
};

} // namespace screen
