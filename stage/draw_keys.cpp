#include "draw_keys.h"

#include "stage/draw_controller.h"
#include "stage/settings_panel_controller.h"

#include <QKeyEvent>

namespace stage {

namespace {

constexpr char kButtonProperty[] = "quorvaneDrawButton";

} // namespace

DrawKeys::DrawKeys(DrawController& draw, const SettingsPanelController& panel, QObject* parent)
    : QObject(parent), draw_(draw), panel_(panel) {}

void DrawKeys::watch(QObject* control) {
    control->installEventFilter(this);
}

void DrawKeys::watchButton(QObject* button) {
    button->setProperty(kButtonProperty, true);
    button->installEventFilter(this);
}

// Space (key code 32) issues Start while the settings panel is hidden, and is then taken
// whole: the level box does not type a space after the Start. PageDown and PageUp are always
// taken: a combo box would step to another level on them, and a clicker must never change the
// chosen level. A key held down repeats its press; only the first counts.
bool DrawKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool space = key->key() == Qt::Key_Space;
    const bool clicker = key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp;
    if (!space && !clicker) {
        return false;
    }
    if (panel_.shown()) {
        return clicker || watched->property(kButtonProperty).toBool();
    }
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        draw_.startCommand();
    }
    return true;
}

} // namespace stage
