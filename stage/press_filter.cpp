/*
 * One filter object can serve several widgets: it hands presses of its button to the action, whose
 * answer becomes the filter's result.
 */
#include "press_filter.h"

#include <QMouseEvent>
#include <QWidget>

namespace stage {

PressFilter::PressFilter(Qt::MouseButton button, Action action, QObject* owner)
    : QObject(owner), button_(button), action_(std::move(action)) {}

void PressFilter::watch(QWidget* widget) {
    widget->installEventFilter(this);
}

bool PressFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) {
        return false;
    }
    // The type test above makes this cast valid; double clicks have their own type and pass
    // through.
    auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != button_) {
        return false;
    }
    return action_(static_cast<QWidget*>(watched), press);
}

} // namespace stage
