#pragma once
// The settings panel's behaviour: shown behind the password, hidden by "メ", dragged by its
// header, Save with its fixed order of writes, the prize pictures, and the four check boxes
// that act and store at once.
#include "operator_ui/settings_panel.h"

namespace stage {

class StageWindow;

class SettingsPanelController {
  public:
    // Builds the panel over the stage, bound to the stage's draw session.
    explicit SettingsPanelController(StageWindow& stage);

    const operator_ui::SettingsPanel& widgets() const { return panel_; }

    // The password window 窗口_密码, modal over the stage; the panel opens behind it.
    void openPasswordWindow();
    void showPanel();
    void hidePanel();
    void save();
    // Levels are numbered 1..8.
    void choosePrizePicture(int level);
    void clearPrizePicture(int level);

  private:
    void installActions();

    StageWindow& stage_;
    operator_ui::SettingsPanel panel_;
};

} // namespace stage
