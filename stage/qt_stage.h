#pragma once
// The draw's view of the main window: the winners, congratulation and progress labels, the
// Start and Stop buttons, the music switch, the fireworks and the timers of the cycle.
#include "core/stage.h"
#include "stage/stage_controls.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <string>
#include <vector>

class QAction;

namespace effects {
class FireworksWindow;
}

namespace stage {

// The progress label is 11 pixels wide per byte of its GBK text, at the design's size of the
// stage (`scale` 1; a stage laid out for its screen draws it larger).
inline constexpr std::size_t kProgressPixelsPerByte = 11;
int progressLabelWidth(std::size_t bytes, double scale = 1);

// The part of the stage window that the winners may take: all but a margin at its left, right
// and bottom edges, which the audience at the sides of the room does not see well.
QRect winnersRoom(QSize window);

class QtStage : public QObject, public core::Stage {
    Q_OBJECT
  public:
    // `autoStopTimer` is the window's 时钟_定时停止; its owner connects its timeout to Stop.
    QtStage(const StageControls& controls, const QAction& musicOn,
            effects::FireworksWindow& fireworks, QTimer& autoStopTimer, QObject* parent = nullptr);

    void setWinnersText(const std::string& text) override;
    void setWinnersVisible(bool visible) override;
    void fitWinnersHeight(int batchSize) override;
    void setCongratulationText(const std::string& text) override;
    void setCongratulationVisible(bool visible) override;
    void showProgress(const std::string& text) override;
    void showStopButton(bool rolling) override;
    void focusStartButton() override;
    void raiseDrawControls() override;
    bool backgroundMusicOn() const override;
    void openFireworks() override;
    void closeFireworks() override;
    bool fireworksOpen() const override;
    void scheduleFrame(int milliseconds) override;
    void armAutoStop(int milliseconds) override;
    void disarmAutoStop() override;
    void scheduleFireworksEnd(int milliseconds) override;
    void cancelFireworksEnd() override;
    void quitAtOnce() override;

    // 大奖特写: a drawn batch of one to three winners shown large, each on lines of its own.
    void setTopPrizeReveal(bool on);
    bool topPrizeReveal() const { return topPrizeReveal_; }
    // The batch on the stage laid out again for the winners' present font and room.
    void refitWinners();

    // The stage's sizes against its design (按屏幕排版), for the progress label's width.
    void setLayoutScale(double scale) { layoutScale_ = scale; }

    // Where the times of the scroll frames go when the rolling ends (microseconds of the
    // monotonic clock, one a line); an empty path keeps no times.
    void setFrameLog(std::string path);

    bool frameScheduled() const { return frameTimer_.isActive(); }
    bool fireworksEndScheduled() const { return fireworksTimer_.isActive(); }

  signals:
    void frameDue();
    void fireworksDue();

  private:
    void frameTimeout();
    void writeFrameLog();
    // The batch on the label at the largest size that fits winnersRoom, in the level's
    // columns or in fewer; rolling frames never grow within a cycle.
    void layOutWinners();

    StageControls controls_;
    const QAction& musicOn_;
    effects::FireworksWindow& fireworks_;
    QTimer& autoStopTimer_;
    QTimer frameTimer_;
    QTimer fireworksTimer_;
    double layoutScale_ = 1;

    std::string batchText_;   // the batch as the draw laid it out, GBK
    bool drawnBatch_ = false; // the label shows a drawn batch, not a rolling frame
    bool topPrizeReveal_ = true;
    int rollingColumns_ = 1;      // the columns of the cycle's latest frame
    double rollingSizeLimit_ = 0; // the pixel size of the cycle's frames so far; 0: none yet

    // Frames keep their period from one due time to the next, whatever the frame costs
    // (nanoseconds of the monotonic clock).
    qint64 frameDueNs_ = 0;   // when the pending frame is due
    qint64 frameStartNs_ = 0; // when the frame being handled was due
    int framePeriodMs_ = 0;
    bool inFrame_ = false;
    bool rescheduled_ = false;

    std::string frameLogPath_;
    std::vector<qint64> frameTimesUs_;
};

} // namespace stage
