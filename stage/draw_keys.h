#pragma once
// The keys that issue Start: Space, and PageDown and PageUp, which a presenter's clicker sends
// for "next" and "back". They act while the settings panel is hidden, wherever they are
// watched: the stage, its buttons and its level box, and the operator's console.
#include <QObject>

namespace stage {

class DrawController;
class SettingsPanelController;

class DrawKeys : public QObject {
  public:
    DrawKeys(DrawController& draw, const SettingsPanelController& panel, QObject* parent);

    // A control whose keys may issue Start; Space stays its own while the panel is shown.
    void watch(QObject* control);
    // A push button: it never takes these keys as a click of its own, so that a press issues
    // exactly one command.
    void watchButton(QObject* button);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    DrawController& draw_;
    const SettingsPanelController& panel_;
};

} // namespace stage
