#pragma once
// The draw on stage: the cycle with its view of the window, its sound, fireworks and timer, and
// the commands that drive it: Start and Stop (the buttons, the keys of DrawKeys, the console),
// the level choice of the level box, the forfeit and the results window of F1 and the menu.
#include <QPointer>
#include <QString>
#include <memory>
#include <string>

class QTimer;

namespace core {
class DrawCycle;
struct LevelChoice;
} // namespace core
namespace effects {
class QtAudioPlayer;
}
namespace results {
class ResultsWindow;
}

namespace stage {

class PressCodeMark;
class QtStage;
class StageWindow;

class DrawController {
  public:
    explicit DrawController(StageWindow& stage);
    ~DrawController();
    DrawController(const DrawController&) = delete;
    DrawController& operator=(const DrawController&) = delete;

    void startCommand();
    void stopCommand();
    void chooseLevel(const QString& text);
    // 当前某中奖人放弃.
    void forfeitWinner();
    // Opens the results window modally (returns when it is closed); nothing when it is open.
    void showResultsWindow();
    // F1: opens the results window, or closes it when it is open.
    void toggleResultsWindow();
    // The program is ending: no scroll frame, fireworks tick or automatic stop may reach the
    // cycle any more, and the results window's text stands still.
    void halt();

    core::DrawCycle& cycle();
    QtStage& stageView() { return *view_; }
    // The last press's code in the stage's corner.
    PressCodeMark& pressMark() { return *pressMark_; }
    // Makes the sound players ahead of the first sound.
    void prepareSound();

  private:
    // The stage's part of a Start and of a level choice, however the running event was told.
    void setFrameLog();
    void showLevel(const std::string& name, const core::LevelChoice& choice);

    StageWindow& stage_;
    QTimer* autoStopTimer_; // 时钟_定时停止
    effects::QtAudioPlayer* audio_;
    std::unique_ptr<QtStage> view_;
    PressCodeMark* pressMark_;
    QPointer<results::ResultsWindow> resultsWindow_; // 窗口_结果 while it is open
};

} // namespace stage
