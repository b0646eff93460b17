// The draw's costs on the largest pool the program accepts.
#include "core/batch_layout.h"
#include "core/candidate_pool.h"
#include "core/draw_random.h"
#include "core/final_batch.h"
#include "core/headless_stage.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Every allocation in the benchmarks is counted, so that the pool's memory is what it really
// asked for (the containers' capacities), not an estimate. A header in front of each block
// keeps its size for the release.
namespace {

constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* countedAllocation(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(block, &size, sizeof size);
    const std::size_t live = liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void countedRelease(void* pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kHeader;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    liveBytes.fetch_sub(size, std::memory_order_relaxed);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    return countedAllocation(size);
}
void* operator new[](std::size_t size) {
    return countedAllocation(size);
}
void operator delete(void* pointer) noexcept {
    countedRelease(pointer);
}
void operator delete[](void* pointer) noexcept {
    countedRelease(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    countedRelease(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    countedRelease(pointer);
}

namespace {

constexpr std::size_t kEntries = 3'276'000;

std::string entryNumber(std::size_t i) {
    return std::to_string(13'000'000'000ull + i * 7);
}

// Eleven-digit numbers, one per line, CR LF: 13 bytes per entry.
const std::string& largeList() {
    static const std::string list = [] {
        std::string text;
        text.reserve(kEntries * 13);
        for (std::size_t i = 0; i < kEntries; ++i) {
            text += entryNumber(i);
            text += "\r\n";
        }
        return text;
    }();
    return list;
}

// The same list as a file, for the figures that include reading it; removed at exit.
class ListFile {
  public:
    ListFile()
        : path_((std::filesystem::temp_directory_path() /
                 ("quorvane-bench-" + std::to_string(std::random_device()()) + ".txt"))
                    .string()) {
        platform::writeFile(path_, largeList());
    }
    ~ListFile() { platform::removeFile(path_); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

const std::string& listPath() {
    static const ListFile file;
    return file.path();
}

const core::CandidatePool& loadedPool() {
    static const core::CandidatePool pool = [] {
        core::CandidatePool loaded;
        loaded.loadPool(largeList());
        return loaded;
    }();
    return pool;
}

class CountingClock : public core::MillisecondClock {
  public:
    std::uint32_t now() const override { return ++ms_; }

  private:
    mutable std::uint32_t ms_ = 0;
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

// Line ends of the list found one by one with memchr, and nothing else: the floor for any
// loader of the same bytes.
std::size_t countLines(std::string_view bytes) {
    std::size_t lines = 0;
    const char* pos = bytes.data();
    const char* const end = pos + bytes.size();
    while (const auto* lineFeed = static_cast<const char*>(
               std::memchr(pos, '\n', static_cast<std::size_t>(end - pos)))) {
        ++lines;
        pos = lineFeed + 1;
    }
    return lines;
}

// A fresh pool loaded from the whole list against the bare line count of the same bytes, the
// two in turn in every iteration so that a busy machine weighs on both alike (processor time
// of each). fromFile:0 takes the bytes from memory; fromFile:1 reads the list file first in
// both. The benchmark's time is the load's; freeing the pool is not timed.
void BM_LoadPoolAgainstLineCount(benchmark::State& state) {
    const bool fromFile = state.range(0) == 1;
    const std::string& path = listPath();
    // The bytes to work on; a list read from the file stays in `holder`, freed untimed.
    const auto bytes = [&](std::string& holder) -> const std::string& {
        if (!fromFile) {
            return largeList();
        }
        holder = platform::readFile(path).value_or(std::string());
        return holder;
    };
    const auto seconds = [](std::clock_t from, std::clock_t to) {
        return static_cast<double>(to - from) / CLOCKS_PER_SEC;
    };
    double countTotal = 0;
    double loadTotal = 0;
    for (auto _ : state) {
        std::string countHolder;
        std::string loadHolder;
        core::CandidatePool pool;
        const std::clock_t countStart = std::clock();
        benchmark::DoNotOptimize(countLines(bytes(countHolder)));
        const std::clock_t loadStart = std::clock();
        pool.loadPool(bytes(loadHolder),
                      [](std::size_t loaded) { benchmark::DoNotOptimize(loaded); });
        benchmark::DoNotOptimize(pool.count());
        const std::clock_t loadEnd = std::clock();
        countTotal += seconds(countStart, loadStart);
        loadTotal += seconds(loadStart, loadEnd);
        state.SetIterationTime(seconds(loadStart, loadEnd));
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["count_ms"] = countTotal / runs * 1000;
    state.counters["load_ms"] = loadTotal / runs * 1000;
    state.counters["ratio"] = loadTotal / countTotal;
}
BENCHMARK(BM_LoadPoolAgainstLineCount)
    ->ArgName("fromFile")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What the loaded pool holds (every container at its capacity), per entry and against the
// list's size; and the most that was held at once during the load.
void BM_PoolMemory(benchmark::State& state) {
    const std::string& list = largeList();
    std::size_t held = 0;
    std::size_t peak = 0;
    std::size_t entries = 0;
    for (auto _ : state) {
        const std::size_t before = liveBytes.load();
        peakBytes.store(before);
        {
            core::CandidatePool pool;
            pool.loadPool(list);
            held = liveBytes.load() - before;
            peak = peakBytes.load() - before;
            entries = pool.count();
        }
    }
    const auto fileBytes = static_cast<double>(list.size());
    state.counters["pool_MiB"] = static_cast<double>(held) / (1024 * 1024);
    state.counters["bytes_per_entry"] = static_cast<double>(held) / static_cast<double>(entries);
    state.counters["x_file"] = static_cast<double>(held) / fileBytes;
    state.counters["peak_x_file"] = static_cast<double>(peak) / fileBytes;
}
BENCHMARK(BM_PoolMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// One scroll frame: 100 picks from the whole pool, laid out in 5 columns.
void BM_ScrollFrame(benchmark::State& state) {
    core::CandidatePool pool = loadedPool();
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
    core::CandidatePool pool = loadedPool();
    for (auto _ : state) {
        if (pool.count() < kEntries / 2) {
            state.PauseTiming();
            pool = loadedPool();
            state.ResumeTiming();
        }
        pool.removeAt(pool.count() / 2);
    }
}
BENCHMARK(BM_RemoveFromTheMiddle);

// A final batch of 100 winners with repeats off (each is removed from the pool), masked.
void BM_FinalBatch(benchmark::State& state) {
    core::DrawSession session;
    session.levels[1].quota = "100000000";
    session.levelBoxText = session.levels[1].name;
    core::selectLevel(session, session.levelBoxText);
    session.options.maskEnabled = true;
    session.perDrawNow = 100;
    session.pool = loadedPool();
    core::HeadlessStage stage;
    NullPrompt prompt;
    const CountingClock clock;
    std::size_t winners = 0;
    for (auto _ : state) {
        if (session.pool.count() < kEntries / 2) {
            state.PauseTiming();
            session.pool = loadedPool();
            state.ResumeTiming();
        }
        session.results.clear();
        session.progressNew.clear();
        const std::size_t before = session.pool.count();
        const core::DrawnPress press = core::drawFinalBatch(
            session, 5, {static_cast<std::int32_t>(clock.now()), core::SeedSource::Random, {}});
        core::showFinalBatch(press, stage, prompt);
        winners += before - session.pool.count();
    }
    state.counters["winners"] =
        static_cast<double>(winners) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FinalBatch)->Unit(benchmark::kMicrosecond);

// The resume with 1,000 progress lines on the full pool: entries from positions spread over
// the whole pool (the last one near its end), some listed twice, some not in the pool.
void BM_RemoveDrawn(benchmark::State& state) {
    std::string progress;
    for (std::size_t line = 0; line < 1000; ++line) {
        if (line % 20 == 19) {
            progress += "1999999" + std::to_string(1000 + line); // not in the pool
        } else if (line % 20 == 9) {
            progress += entryNumber((line - 1) * 3271); // the line before, again
        } else {
            progress += entryNumber(line * 3271);
        }
        progress += "\r\n";
    }
    core::CandidatePool pool;
    for (auto _ : state) {
        state.PauseTiming();
        pool = loadedPool();
        state.ResumeTiming();
        core::removeDrawn(pool, progress, false);
        benchmark::DoNotOptimize(pool.count());
    }
    state.counters["removed"] = static_cast<double>(kEntries - pool.count());
}
BENCHMARK(BM_RemoveDrawn)->Unit(benchmark::kMillisecond);

} // namespace
