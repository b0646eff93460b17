#pragma once
// Runs an action when one mouse button is pressed on a widget it watches. The press is
// swallowed when the action says it acted, and passed on otherwise.
#include <QObject>
#include <functional>

class QMouseEvent;
class QWidget;

namespace stage {

class PressFilter : public QObject {
  public:
    using Action = std::function<bool(QWidget* watched, QMouseEvent* press)>;

    PressFilter(Qt::MouseButton button, Action action, QObject* owner);
    void watch(QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Qt::MouseButton button_;
    Action action_;
};

} // namespace stage
