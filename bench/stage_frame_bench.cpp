// One scroll frame on the real stage window: 100 picks from a 3,276,000-entry pool, laid out
// in 10 columns, and the winners label set and painted. The window runs offscreen.
#include "core/draw_cycle.h"
#include "stage/draw_controller.h"
#include "stage/stage_start_up.h"
#include "tests/stage/stage_fixture.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <thread>

namespace {

std::unique_ptr<stage::StageWindow> fullStage(const stage_test::RunDirectory& run,
                                              const toolkit::QtPrompt& prompt) {
    run.setSetting("zbt", "界面大小", QStringLiteral("全屏"));
    run.setSetting("zbt", "一等奖", QStringLiteral("一等奖"));
    run.setSetting("zbt", "一等奖人数", QStringLiteral("1000"));
    run.setSetting("zbt", "特等奖一次抽取人数", QStringLiteral("1"));
    run.setSetting("zbt", "一等奖一次抽取人数", QStringLiteral("100"));
    run.setSetting("zbt", "列1", QStringLiteral("1"));
    run.setSetting("zbt", "列2", QStringLiteral("10"));
    std::string list;
    list.reserve(3'276'000 * 13);
    char line[16];
    for (int i = 0; i < 3'276'000; ++i) {
        std::snprintf(line, sizeof line, "1%010d\r\n", i * 7);
        list += line;
    }
    run.writeBytes("抽奖号码库.txt", list);
    auto stage = stage_test::makeStage(run, prompt);
    stage->startUp();
    stage->show();
    return stage;
}

void StageScrollFrame(benchmark::State& state) {
    stage_test::RunDirectory run;
    const test_support::ScriptedPrompt prompt;
    auto stage = fullStage(run, prompt);
    stage->draw().chooseLevel(QStringLiteral("一等奖"));
    stage->draw().startCommand();
    QWidget* winners = stage->findChild<QWidget*>(QStringLiteral("透明标签_中奖人"));
    for (auto _ : state) {
        // Frames are seeded from the millisecond counter: let it move on, as between real
        // frames, so that every frame shows new entries.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(1100));
        state.ResumeTiming();
        stage->draw().cycle().frameDue();
        winners->repaint();
    }
    state.counters["pool"] = static_cast<double>(stage->session().pool.count());
    state.counters["entries"] = stage->session().perDrawNow;
    stage->draw().stopCommand();
}
BENCHMARK(StageScrollFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
