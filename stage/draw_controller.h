#pragma once
// The draw on stage: the cycle with its view of the window, its sound, fireworks and timer, and
// the commands that drive it: Start and Stop (the buttons, the keys of DrawKeys, the console),
// the level choice of the level box, the forfeit and the results window of F1 and the menu.
#include <QPointer>
#include <QString>
#include <memory>

class QTimer;

namespace core {
class DrawCycle;
}
namespace effects {
class QtAudioPlayer;
}
namespace results {
class ResultsWindow;
}
namespace event {
class PressSeeds;
}

namespace stage {

class PressCodeMark;
class QtStage;
class StageWindow;
class WatchedRecords;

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

    core::DrawCycle& cycle() { return *cycle_; }
    QtStage& stageView() { return *view_; }
    // The records as the draw writes them, with the last cycle's batch.
    const WatchedRecords& watchedRecords() const { return *watchedRecords_; }
    // The last press's code in the stage's corner.
    PressCodeMark& pressMark() { return *pressMark_; }
    // Makes the sound players ahead of the first sound.
    void prepareSound();

  private:
    StageWindow& stage_;
    QTimer* autoStopTimer_; // 时钟_定时停止
    effects::QtAudioPlayer* audio_;
    std::unique_ptr<QtStage> view_;
    std::unique_ptr<WatchedRecords> watchedRecords_;
    std::unique_ptr<event::PressSeeds> seeds_; // before the cycle, which draws with them
    std::unique_ptr<core::DrawCycle> cycle_;
    PressCodeMark* pressMark_;
    QPointer<results::ResultsWindow> resultsWindow_; // 窗口_结果 while it is open
};

} // namespace stage
