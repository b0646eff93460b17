// A whole press through the running event, with the core's fakes as its stage, prompt and sound
// and no window: the level chosen, Start, the frames, Stop, the batch drawn, recorded and
// celebrated, the records in the folder's files.
#include "core/draw_cycle.h"
#include "event/candidate_list.h"
#include "event/stage_files.h"
#include "fakes.h"
#include "platform/files.h"
#include "running_event/running_event.h"
#include "settings/draw_settings.h"
#include "settings/file_names.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using coretest::G;
using coretest::U;

namespace {

struct Views {
    coretest::Journal journal;
    coretest::FakeClock clock;
    coretest::FakeStage stage{journal, clock};
    coretest::FakePrompt prompt{journal};
    coretest::FakeAudio audio{journal};
};

// An event folder with ten entries and 一等奖 of three places, drawn one a press.
void prepareFolder(const std::string& directory) {
    std::string list;
    for (int i = 1; i <= 10; ++i) {
        list += G("员工") + std::to_string(1000 + i) + "\r\n";
    }
    QVERIFY(
        platform::writeFile(platform::joinPath(directory, settings::files::candidateList), list));
    settings::SettingsFile file(platform::joinPath(directory, settings::files::settingsFile));
    file.writeValue("zbt", "界面大小", G("全屏"));
    file.writeValue("zbt", "一等奖", G("一等奖"));
    file.writeValue("zbt", "一等奖人数", "3");
    file.writeValue("zbt", "禁用特效", G("真"));
}

} // namespace

class RunningEventTest : public QObject {
    Q_OBJECT
  private slots:
    void aPressRunsWithoutAWindow() {
        QTemporaryDir directory;
        const std::string path = directory.path().toStdString();
        prepareFolder(path);

        running_event::RunningEvent event(path);
        event::EventFolder& folder = event.folder();
        settings::loadDrawSettings(folder.settings, folder.session);
        folder.candidateList = event::lockAndLoadList(folder.file(settings::files::candidateList),
                                                      folder.session.pool, folder.records);
        QCOMPARE(folder.session.pool.count(), std::size_t(10));

        Views views;
        event.openDraw({views.stage, views.prompt, views.audio, {}});
        QSignalSpy written(&event, &running_event::RunningEvent::recordsWritten);

        QSignalSpy chosen(&event, &running_event::RunningEvent::levelChosen);
        QSignalSpy starting(&event, &running_event::RunningEvent::starting);
        QSignalSpy rolling(&event, &running_event::RunningEvent::rolling);

        QVERIFY(!event.chooseLevel(G("一等奖")).refused);
        QCOMPARE(U(folder.session.levelBoxText), std::string("一等奖"));
        QCOMPARE(chosen.count(), 1);
        event.start();
        QCOMPARE(event.cycle().state(), core::CycleState::Rolling);
        QCOMPARE(starting.count(), 1);
        QCOMPARE(rolling.count(), 1);
        for (int frame = 0; frame < 5; ++frame) {
            event.frameDue();
        }
        QCOMPARE(written.count(), 0);
        event.stop();
        event.frameDue();
        if (event.cycle().state() == core::CycleState::Celebrating) {
            event.fireworksDue();
        }
        QCOMPARE(event.cycle().state(), core::CycleState::Idle);

        // One winner, shown, kept as the last batch, out of the pool and in the files.
        QCOMPARE(written.count(), 1);
        QCOMPARE(event.lastBatch().winners.size(), std::size_t(1));
        const std::string winner = event.lastBatch().winners.front().entry;
        QVERIFY2(views.stage.winnersText.find(winner) != std::string::npos,
                 U(views.stage.winnersText).c_str());
        QCOMPARE(folder.session.pool.count(), std::size_t(9));
        const auto results = platform::readFile(folder.file(settings::files::results));
        QVERIFY(results.has_value());
        QVERIFY2(results->find(winner) != std::string::npos, U(*results).c_str());
        QCOMPARE(folder.records.auditLog().batchCount(), std::size_t(1));

        // Two presses more fill the level's three places; a fourth Start does not roll and
        // marks the level finished; choosing it then is refused, with the message, and no view
        // hears of a choice.
        for (int press = 0; press < 2; ++press) {
            event.start();
            event.stop();
            event.frameDue();
            if (event.cycle().state() == core::CycleState::Celebrating) {
                event.fireworksDue();
            }
        }
        QCOMPARE(written.count(), 3);
        QCOMPARE(folder.session.pool.count(), std::size_t(7));
        QCOMPARE(rolling.count(), 3);
        event.start();
        QCOMPARE(event.cycle().state(), core::CycleState::Idle);
        QCOMPARE(starting.count(), 4);
        QCOMPARE(rolling.count(), 3);
        QVERIFY(event.chooseLevel(G("一等奖")).refused);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(views.prompt.messages.back(), std::string("没有本奖项或本奖项已经抽取完毕！"));
    }
};

QTEST_GUILESS_MAIN(RunningEventTest)
#include "running_event_test.moc"
