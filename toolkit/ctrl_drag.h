#pragma once
// Moving a control with the mouse while Ctrl alone is held, as a window follows a drag of its
// caption: a left press with exactly Ctrl (no Shift, no Alt) on `handle` makes `moved` follow
// the mouse until the button is released.
#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

namespace toolkit {

class CtrlDrag : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        // Every left press on the handle, before the Ctrl test.
        std::function<void()> pressed;
        // After a drag ends (dragged = true), or right after a plain press (false).
        std::function<void(bool dragged)> finished;
    };

    // Installs itself as an event filter on `handle`; owned by `handle`.
    static CtrlDrag* attach(QWidget* handle, QWidget* moved, Hooks hooks);

    // Whether a mouse event's modifiers are exactly Ctrl (Shift and Alt count, Meta and
    // the keypad flag do not, as the key state of the program's mouse events has it).
    static bool ctrlAlone(Qt::KeyboardModifiers modifiers);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    CtrlDrag(QWidget* handle, QWidget* moved, Hooks hooks);

    QWidget* moved_;
    Hooks hooks_;
    bool dragging_ = false;
    QPoint startGlobal_;
    QPoint startPos_;
};

} // namespace toolkit
