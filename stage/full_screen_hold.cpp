/*
 * Watches the stage for window state changes and, once each has been delivered, compares the
 * actual full-screen flag with the layout's mode and requests a correction if they differ.
 */
#include "full_screen_hold.h"

#include "stage/stage_layout.h"
#include "stage/stage_window.h"

#include <QEvent>

namespace stage {

FullScreenHold::FullScreenHold(StageWindow& stage) : QObject(&stage), stage_(stage) {
    stage.installEventFilter(this);
}

bool FullScreenHold::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &stage_ && event->type() == QEvent::WindowStateChange) {
        // After the change has been delivered everywhere, not from inside it.
        QMetaObject::invokeMethod(this, &FullScreenHold::hold, Qt::QueuedConnection);
    }
    return false;
}

void FullScreenHold::hold() {
    const Qt::WindowStates state = stage_.windowState();
    const bool wanted = stage_.layout().interfaceMode() == InterfaceMode::FullScreen;
    if (stage_.isVisible() && !state.testFlag(Qt::WindowMinimized) &&
        state.testFlag(Qt::WindowFullScreen) != wanted) {
        // The flags are known to differ here, so XOR flips full screen towards the mode and keeps
        // the other state bits.
        stage_.setWindowState(state ^ Qt::WindowFullScreen);
    }
}

} // namespace stage
