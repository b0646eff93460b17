#pragma once
// Keeps the window manager's full-screen state to the stage's interface mode. Changing the
// frame between 全屏 and 窗口 hides the window and shows it again; a manager still busy with the
// state request of the hidden window can bring it back in the other state. Whatever state the
// manager reports against the mode is asked for again, of a window it now manages. A minimized
// stage is left alone.
#include <QObject>

namespace stage {

class StageWindow;

class FullScreenHold : public QObject {
    Q_OBJECT
  public:
    explicit FullScreenHold(StageWindow& stage);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void hold();

    StageWindow& stage_;
};

} // namespace stage
