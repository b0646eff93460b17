#pragma once
// The settings panel's behaviour: shown behind the password, hidden by "メ", dragged by its
// header, Save with its fixed order of writes, the prize pictures, and the four check boxes
// that act and store at once.
//
// Its sixty-odd widgets are built on first use, not at the start: the stage is on screen
// sooner, and a panel built later shows the session as it stands then.
#include "operator_ui/settings_panel.h"

#include <optional>

namespace stage {

class StageWindow;

class SettingsPanelController {
  public:
    explicit SettingsPanelController(StageWindow& stage);

    // The panel over the stage, bound to the stage's draw session; built by the first call.
    const operator_ui::SettingsPanel& widgets();
    // Built and not hidden.
    bool shown() const;
    // After a stage element was dragged: the panel's group goes back above it.
    void raiseGroup();
    // The session's values again in a built panel (its fields follow the session otherwise).
    void showSession();
    // The 《有/《无 beside each level's picture buttons, and the panel kept in front.
    void showPictureIndicators();

    // The password window 窗口_密码, modal over the stage; the panel opens behind it.
    void openPasswordWindow();
    void showPanel();
    void hidePanel();
    void save();
    // Levels are numbered 1..8.
    void choosePrizePicture(int level);
    void clearPrizePicture(int level);

  private:
    void build();
    void installActions();

    StageWindow& stage_;
    std::optional<operator_ui::SettingsPanel> panel_;
};

} // namespace stage
