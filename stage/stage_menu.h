#pragma once
// The popup menu of the stage, opened by a right press on the stage itself or on one of its
// labels of the draw, with its check-marked items and the commands that only it reaches.
class QAction;
class QMenu;
class QPoint;

namespace stage {

class StageScreens;
class StageWindow;

// The check-marked items; the operations that they stand for set the marks themselves.
struct MenuMarks {
    QAction* alignCentre;
    QAction* alignLeft;
    QAction* alignRight;
    QAction* musicOn;
    QAction* musicOff;
    QAction* windowed;
    QAction* fullScreen;
};

class StageMenu {
  public:
    // Makes the check-marked items; the menu itself is built by install().
    explicit StageMenu(StageWindow& stage);

    // The entries, once every part of the stage stands, and the right press that opens them.
    void install();

    void popup(const QPoint& globalPosition);
    const MenuMarks& marks() const { return marks_; }
    // The screens offered under 界面大小.
    StageScreens& screens() { return *screens_; }

  private:
    void exportResults();
    void showNonWinners();

    StageWindow& stage_;
    MenuMarks marks_;
    QMenu* menu_ = nullptr;
    StageScreens* screens_ = nullptr;
};

} // namespace stage
