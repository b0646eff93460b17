// The draw's costs on the largest pool the program accepts.
#include "core/batch_layout.h"
#include "core/candidate_pool.h"
#include "core/draw_random.h"
#include "core/final_batch.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t kEntries = 3'276'000;

// Eleven-digit numbers, one per line, CR LF.
const std::string& largeList() {
    static const std::string list = [] {
        std::string text;
        text.reserve(kEntries * 13);
        for (std::size_t i = 0; i < kEntries; ++i) {
            text += std::to_string(13'000'000'000ull + i * 7);
            text += "\r\n";
        }
        return text;
    }();
    return list;
}

class CountingClock : public core::MillisecondClock {
  public:
    std::uint32_t now() const override { return ++ms_; }

  private:
    mutable std::uint32_t ms_ = 0;
};

class NullStage : public core::Stage {
  public:
    void setWinnersText(const std::string& text) override { benchmark::DoNotOptimize(text); }
    void setWinnersVisible(bool) override {}
    void fitWinnersHeight(int) override {}
    void setCongratulationText(const std::string&) override {}
    void setCongratulationVisible(bool) override {}
    void showProgress(const std::string&) override {}
    void showStopButton(bool) override {}
    void focusStartButton() override {}
    void raiseDrawControls() override {}
    bool backgroundMusicOn() const override { return false; }
    void openFireworks() override {}
    void closeFireworks() override {}
    bool fireworksOpen() const override { return false; }
    void scheduleFrame(int) override {}
    void armAutoStop(int) override {}
    void disarmAutoStop() override {}
    void scheduleFireworksEnd(int) override {}
    void cancelFireworksEnd() override {}
    void quitAtOnce() override {}
};

class NullPrompt : public core::Prompt {
  public:
    core::Answer ask(const std::string&, const std::string&, core::Buttons, core::Icon) override {
        return core::Answer::Ok;
    }
    std::optional<std::string> askText(const std::string&, const std::string&,
                                       const std::string&) override {
        return std::nullopt;
    }
};

void BM_LoadPool(benchmark::State& state) {
    const std::string& list = largeList();
    core::CandidatePool pool;
    for (auto _ : state) {
        pool.loadPool(list);
        benchmark::DoNotOptimize(pool.count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_LoadPool)->Unit(benchmark::kMillisecond);

// One scroll frame: 100 picks from the whole pool, laid out in 5 columns.
void BM_ScrollFrame(benchmark::State& state) {
    core::CandidatePool pool;
    pool.loadPool(largeList());
    // Some earlier winners, so that picks go through the removal tree.
    for (std::size_t i = 0; i < 1000; ++i) {
        pool.removeAt(i * 3000);
    }
    const CountingClock clock;
    std::int32_t rng = 0;
    std::vector<std::string_view> picks;
    const int size = static_cast<int>(pool.count());
    for (auto _ : state) {
        core::seedFromClock(rng, clock);
        picks.clear();
        for (int i = 0; i < 100; ++i) {
            picks.push_back(
                pool.at(static_cast<std::size_t>(core::randomBetween(rng, 1, size) - 1)));
        }
        std::string text = core::layoutBatch(picks, 5);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_RemoveFromTheMiddle(benchmark::State& state) {
    core::CandidatePool pool;
    pool.loadPool(largeList());
    for (auto _ : state) {
        if (pool.count() < kEntries / 2) {
            state.PauseTiming();
            pool.loadPool(largeList());
            state.ResumeTiming();
        }
        pool.removeAt(pool.count() / 2);
    }
}
BENCHMARK(BM_RemoveFromTheMiddle);

// A final batch of 100 winners, masked, removed from the pool.
void BM_FinalBatch(benchmark::State& state) {
    core::DrawSession session;
    session.levels[1].quota = "100000000";
    session.levelBoxText = session.levels[1].name;
    core::selectLevel(session, session.levelBoxText);
    session.options.maskEnabled = true;
    session.perDrawNow = 100;
    session.pool.loadPool(largeList());
    NullStage stage;
    NullPrompt prompt;
    const CountingClock clock;
    for (auto _ : state) {
        if (session.pool.count() < kEntries / 2) {
            state.PauseTiming();
            session.pool.loadPool(largeList());
            state.ResumeTiming();
        }
        session.results.clear();
        session.progressNew.clear();
        core::finalBatch(session, 5, stage, prompt, clock);
    }
}
BENCHMARK(BM_FinalBatch)->Unit(benchmark::kMicrosecond);

} // namespace
