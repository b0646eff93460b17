#pragma once
// One draw cycle from Start to the winners on stage, as a state machine driven by the stage's
// timers: frames every scrollPeriodMs, the final batch at the first frame boundary after Stop,
// then the cycle end and the fireworks. The batch's records are saved before anything of it is
// shown; a batch that cannot be saved is taken back whole and the operator told why.
#include "draw_random.h"
#include "draw_session.h"
#include "final_batch.h"
#include "prompt.h"
#include "seed_supply.h"
#include "stage.h"

#include <string>

namespace core {

enum class CycleState { Idle, Rolling, Drawing, Ending, Celebrating, Stalled };

// Pools above this size are refused (the program ends).
constexpr std::size_t kPoolLimit = 3'276'000;
// A cycle that rolls this many frames ends without a final batch.
constexpr long kFrameLimit = 20'000'000;
// The most entries one press scrolls and draws: more than an audience can read on one screen.
// Frames cost what they show; a larger per-press count draws the rest at later presses.
constexpr int kPressLimit = 1000;
// The longest frame wait in milliseconds: Stop is answered at the next frame boundary, so a
// longer wait would leave the stage deaf to it.
constexpr int kLongestFramePeriodMs = 5000;

class DrawCycle {
  public:
    DrawCycle(DrawSession& session, Stage& stage, Prompt& prompt, DrawRecords& records,
              AudioPlayer& audio, std::string runDirectory, SeedSupply& seeds,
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
    int framePeriod() const;
    void drawAndEnd();
    void endCycle(const DrawnPress* press);
    void refuseUnsaved(const std::string& reason);

    DrawSession& session_;
    Stage& stage_;
    Prompt& prompt_;
    DrawRecords& records_;
    AudioPlayer& audio_;
    std::string runDirectory_;
    SeedSupply& seeds_;
    const MillisecondClock& clock_;

    CycleState state_ = CycleState::Idle;
    int columns_ = 0;
    std::size_t cyclePoolSize_ = 0;
    long frames_ = 0;
    std::uint32_t stopMillisecond_ = 0;
};

} // namespace core
