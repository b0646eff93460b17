#include "draw_cycle.h"

#include "batch_layout.h"
#include "final_batch.h"
#include "number_text.h"
#include "platform/gbk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

namespace core {
namespace {

// Draws of the generator a frame's entry may take to avoid an entry already in the frame; then
// it takes the next free one, so that a frame never waits on the generator.
constexpr int kFrameRetries = 16;

// Seconds typed by the operator as whole milliseconds, truncated, within the int range.
int millisecondsOf(const std::string& secondsText) {
    const double ms = std::trunc(readNumber(secondsText) * 1000.0);
    if (ms >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (ms <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(ms);
}

} // namespace

DrawCycle::DrawCycle(DrawSession& session, Stage& stage, Prompt& prompt, DrawRecords& records,
                     AudioPlayer& audio, std::string runDirectory, SeedSupply& seeds,
                     const MillisecondClock& clock)
    : session_(session), stage_(stage), prompt_(prompt), records_(records), audio_(audio),
      runDirectory_(std::move(runDirectory)), seeds_(seeds), clock_(clock) {}

void DrawCycle::start() {
    // A Start that reaches a rolling or stalled cycle (only the Space key can send one, the
    // Start button being hidden) stops it; it does not begin a second cycle inside the first.
    if (state_ == CycleState::Rolling || state_ == CycleState::Stalled) {
        stop();
        return;
    }
    // The final batch and the cycle end run as one step; a Start that reaches them through the
    // event loop of a message box they show is ignored.
    if (state_ == CycleState::Drawing || state_ == CycleState::Ending) {
        return;
    }
    DrawSession& s = session_;

    if (s.pool.count() > kPoolLimit) {
        static const std::string tooMany =
            platform::gbk("抽奖号码库里面的号码（或者名单）超过了1000000条，软件无法支持！");
        prompt_.message(tooMany);
        stage_.quitAtOnce();
        return;
    }

    if (s.options.autoStopSeconds != "0") {
        const int period = millisecondsOf(s.options.autoStopSeconds);
        if (period > 0) {
            stage_.armAutoStop(period);
        } else {
            stage_.disarmAutoStop();
        }
    }

    if (state_ == CycleState::Celebrating || stage_.fireworksOpen()) {
        if (stage_.fireworksOpen()) {
            stage_.closeFireworks();
        }
        stage_.cancelFireworksEnd();
        state_ = CycleState::Idle;
    }

    for (const PrizeLevel& level : s.levels) {
        if (level.name == s.levelBoxText && isFinished(level)) {
            static const std::string finished = platform::gbk("没有本奖项或本奖项已经抽取完毕！");
            prompt_.message(finished);
            return;
        }
    }

    const auto level = levelByName(s, s.levelBoxText);
    columns_ = level ? readInteger(s.levels[*level].columns) : 0;

    static const std::string notice = platform::gbk("信息提示");
    if (s.levelBoxText.empty()) {
        static const std::string noLevel = platform::gbk("您没有选择任何奖项，请选择！");
        prompt_.message(noLevel, notice);
        return;
    }

    if (s.nextOrdinal >= s.limitOrdinal) {
        if (level) {
            markFinished(s, *level);
        }
        static const std::string full = platform::gbk("本奖项抽取完毕");
        prompt_.message(full, notice);
        return;
    }

    stage_.showStopButton(true);
    s.rolling = true;

    if (s.pool.count() == 0) {
        static const std::string noData = platform::gbk("没有抽奖数据 或 抽奖名单已经抽完！");
        state_ = CycleState::Stalled;
        prompt_.message(noData);
        return;
    }

    cyclePoolSize_ = s.pool.count();
    stage_.setCongratulationText({});
    stage_.setWinnersVisible(false);
    s.perDrawNow = level ? std::clamp(readInteger(s.levels[*level].perDraw), 0, kPressLimit) : 0;
    if (stage_.backgroundMusicOn()) {
        audio_.playLoop(runDirectory_ + "/wav/bjyy.mp3");
    }
    stage_.fitWinnersHeight(s.perDrawNow);

    state_ = CycleState::Rolling;
    frames_ = 0;
    showFrame();
    stage_.scheduleFrame(framePeriod());
}

void DrawCycle::stop() {
    if (session_.rolling) {
        stopMillisecond_ = clock_.now();
    }
    session_.rolling = false;
    stage_.showStopButton(false);
    audio_.stopAll();
    stage_.disarmAutoStop();
    if (state_ == CycleState::Stalled) {
        state_ = CycleState::Idle;
    }
}

void DrawCycle::frameDue() {
    if (state_ != CycleState::Rolling) {
        return;
    }
    if (frames_ >= kFrameLimit) {
        endCycle(nullptr);
    } else if (!session_.rolling) {
        drawAndEnd();
    } else {
        showFrame();
        stage_.scheduleFrame(framePeriod());
    }
}

void DrawCycle::fireworksDue() {
    if (state_ != CycleState::Celebrating) {
        return;
    }
    if (stage_.fireworksOpen()) {
        stage_.closeFireworks();
    }
    state_ = CycleState::Idle;
}

int DrawCycle::framePeriod() const {
    return std::clamp(session_.scrollPeriodMs, 0, kLongestFramePeriodMs);
}

// Scroll frames show the entries as they stand in the pool; only winners are masked.
void DrawCycle::showFrame() {
    seedFromClock(session_.rngState, clock_);
    const int picks = std::max(session_.perDrawNow, 0);
    std::vector<std::string_view> entries;
    entries.reserve(static_cast<std::size_t>(picks));
    const int poolSize = static_cast<int>(cyclePoolSize_);
    // The same person twice in one frame looks like a fault to the hall: when the pool holds
    // enough entries a frame shows each at most once. Frames decide nothing.
    const bool distinct = poolSize >= picks;
    std::unordered_set<int> shown;
    for (int i = 0; i < picks; ++i) {
        int index = randomBetween(session_.rngState, 1, poolSize) - 1;
        for (int retry = 0; distinct && shown.contains(index); ++retry) {
            index = retry < kFrameRetries ? randomBetween(session_.rngState, 1, poolSize) - 1
                                          : (index + 1) % poolSize;
        }
        if (distinct) {
            shown.insert(index);
        }
        entries.push_back(session_.pool.at(static_cast<std::size_t>(index)));
    }
    stage_.setWinnersText(layoutBatch(entries, columns_));
    stage_.setWinnersVisible(true);
    ++frames_;
}

void DrawCycle::drawAndEnd() {
    state_ = CycleState::Drawing;
    stage_.setWinnersText({});
    // The press is counted before its seed exists: whatever happens next, its number is used.
    const OpenedPress opened = records_.openPress(session_.levelBoxText, stopMillisecond_);
    if (!opened.result.saved) {
        refuseUnsaved(opened.result.reason);
        return;
    }
    const std::optional<FinalSeed> seed = seeds_.finalSeed(opened.number, stopMillisecond_);
    if (!seed) {
        records_.cancelPress();
        static const std::string noSeed = platform::gbk("本次没有抽取：没有得到抽奖的种子。");
        refuseUnsaved(noSeed);
        return;
    }
    DrawnPress press = drawFinalBatch(session_, columns_, *seed);
    press.batch.press = opened.number;
    const SaveResult saved = records_.writeCycle(session_.results, progressLog(session_),
                                                 drawnCounts(session_), press.batch);
    if (!saved.saved) {
        takeBack(session_, press);
        refuseUnsaved(saved.reason);
        return;
    }
    showFinalBatch(press, stage_, prompt_);
    audio_.playOnce(runDirectory_ + "/wav/结束.mp3");
    endCycle(&press);
}

// The press did not happen: the stage as before it, no congratulation, and the reason told.
void DrawCycle::refuseUnsaved(const std::string& reason) {
    stage_.setWinnersVisible(false);
    stage_.raiseDrawControls();
    state_ = CycleState::Idle;
    prompt_.ask(reason, platform::gbk("抽奖结果没有保存"), Buttons::Ok, Icon::Error);
    stage_.focusStartButton();
}

// `press` is the saved batch; nothing when the cycle ends without one (the frame limit), whose
// records are saved here.
void DrawCycle::endCycle(const DrawnPress* press) {
    state_ = CycleState::Ending;
    DrawSession& s = session_;
    if (!press) {
        // Rolling ran into the frame limit: the press ends empty, counted like any other.
        const OpenedPress opened = records_.openPress(s.levelBoxText, clock_.now());
        DrawnBatch empty;
        empty.press = opened.number;
        const SaveResult saved =
            opened.result.saved
                ? records_.writeCycle(s.results, progressLog(s), drawnCounts(s), empty)
                : opened.result;
        if (!saved.saved) {
            refuseUnsaved(saved.reason);
            return;
        }
    }
    stage_.setCongratulationText(s.options.winnerPrefix + s.levelBoxText);
    stage_.setCongratulationVisible(true);
    stage_.raiseDrawControls();
    stage_.focusStartButton();
    if (s.options.effectsDisabled) {
        state_ = CycleState::Idle;
        return;
    }
    stage_.openFireworks();
    stage_.focusStartButton();
    state_ = CycleState::Celebrating;
    stage_.scheduleFireworksEnd(std::max(millisecondsOf(s.options.fireworksSeconds), 0));
}

} // namespace core
