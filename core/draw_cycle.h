#pragma once
// One draw cycle from Start to the winners on stage, as a state machine driven by the stage's
// timers: frames every scrollPeriodMs, the final batch at the first frame boundary after Stop,
// then the cycle end and the fireworks.
#include "draw_random.h"
#include "draw_session.h"
#include "prompt.h"
#include "stage.h"

#include <string>

namespace core {

enum class CycleState { Idle, Rolling, Drawing, Ending, Celebrating, Stalled };

// Pools above this size are refused (the program ends).
constexpr std::size_t kPoolLimit = 3'276'000;
// A cycle that rolls this many frames ends without a final batch.
constexpr long kFrameLimit = 20'000'000;

class DrawCycle {
  public:
    DrawCycle(DrawSession& session, Stage& stage, Prompt& prompt, DrawRecords& records,
              AudioPlayer& audio, std::string runDirectory,
              const MillisecondClock& clock = systemClock());

    // The Start command (Start button, Space). While a cycle rolls it acts as Stop only.
    void start();
    // The Stop command (Stop button, auto-stop timer).
    void stop();
    // The stage's timers ran out.
    void frameDue();
    void fireworksDue();

    CycleState state() const { return state_; }
    long framesShown() const { return frames_; }

  private:
    void showFrame();
    void drawAndEnd();
    void endCycle();

    DrawSession& session_;
    Stage& stage_;
    Prompt& prompt_;
    DrawRecords& records_;
    AudioPlayer& audio_;
    std::string runDirectory_;
    const MillisecondClock& clock_;

    CycleState state_ = CycleState::Idle;
    int columns_ = 0;
    std::size_t cyclePoolSize_ = 0;
    long frames_ = 0;
};

} // namespace core
