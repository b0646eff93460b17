/*
 * Moves one widget by left-button drags on another, working as an event filter. A press with Ctrl
 * records where the mouse and the widget stand, later moves are placed from that pair, and the
 * release ends the drag. Events outside a drag return false and reach the handle as usual.
 */
#include "ctrl_drag.h"

#include <QMouseEvent>
#include <QWidget>

namespace toolkit {

CtrlDrag* CtrlDrag::attach(QWidget* handle, QWidget* moved, Hooks hooks) {
    return new CtrlDrag(handle, moved, std::move(hooks));
}

CtrlDrag::CtrlDrag(QWidget* handle, QWidget* moved, Hooks hooks)
    : QObject(handle), moved_(moved), hooks_(std::move(hooks)) {
    handle->installEventFilter(this);
}

bool CtrlDrag::ctrlAlone(Qt::KeyboardModifiers modifiers) {
    const auto counted = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    return (modifiers & counted) == Qt::ControlModifier;
}

bool CtrlDrag::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        if (hooks_.pressed) {
            hooks_.pressed();
        }
        // A plain press is reported finished at once, since its release is not watched.
        if (!ctrlAlone(mouse->modifiers())) {
            if (hooks_.finished) {
                hooks_.finished(false);
            }
            return false;
        }
        dragging_ = true;
        startGlobal_ = mouse->globalPosition().toPoint();
        startPos_ = moved_->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (!dragging_) {
            return false;
        }
        // Measured from the press in global coordinates, so steps add no drift: widget at 40,
        // press at 500, mouse at 530 gives 70.
        moved_->move(startPos_ + static_cast<QMouseEvent*>(event)->globalPosition().toPoint() -
                     startGlobal_);
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!dragging_ || mouse->button() != Qt::LeftButton) {
            return false;
        }
        moved_->move(startPos_ + mouse->globalPosition().toPoint() - startGlobal_);
        // Cleared before the hook, which thus runs with the drag already over.
        dragging_ = false;
        if (hooks_.finished) {
            hooks_.finished(true);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace toolkit
