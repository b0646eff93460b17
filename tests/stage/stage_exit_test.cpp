// Leaving the program: what each answer to the progress question leaves in the run directory,
// the dated copy of the results, and the window's close request.
#include "operator_fixture.h"
#include "platform/exclusive_file.h"
#include "settings/ini_text.h"
#include "settings/settings_cipher.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QtTest>

using stage_test::find;
using stage_test::gbk;
using stage_test::Recorded;
using stage_test::RunDirectory;
using stage_test::startedOperatorStage;

namespace {

// Compared whole with what the prompt recorded, so a changed blank or line break fails a test. It
// also serves as the key for counting how often the question was asked.
const char* const kQuestion =
    "退出软件需要保存进度吗？|    需要保存当前抽奖的进度吗？\r\n\r\n"
    "    选择【是】将保存当前抽奖进度，下次启动时可以选择从进度继续抽奖！\r\n\r\n"
    "    选择【否】将不保存进度，下次启动时将是完全重新抽奖！\r\n\r\n"
    "    选择【取消】不退出软件！";

const char* const kHistoryDirectory = "历史抽奖记录";

// One winner of 一等奖 drawn in this run, its records written as a cycle end writes them.
void drawOneWinner(stage::StageWindow& stage) {
    core::DrawSession& session = stage.session();
    session.results += gbk("李四  ------  一等奖\r\n");
    session.progressNew += gbk("李四\r\n");
    session.levels[1].drawnCount += 1;
    stage.folder().records.writeResults(session.results);
}

// The settings file's text when it is enciphered; empty when it is not.
std::string decipheredSettings(const RunDirectory& run) {
    const auto bytes = platform::readFile(run.file("peizhi.a"));
    return bytes ? settings::decipherSettings(*bytes, settings::cipherPassPhrase()) : std::string();
}

// The marker tells a missing key from one stored with an empty value.
QString valueIn(const std::string& text, const char* section, const char* key) {
    const auto value = settings::iniRead(text, gbk(section), gbk(key));
    return value ? toolkit::fromGbk(*value) : QStringLiteral("<absent>");
}

std::string historyCopy(const RunDirectory& run, const char* name) {
    return run.file(std::string(kHistoryDirectory) + "/" + name);
}

// Selecting everything first makes the keys replace the old text instead of adding to it. An empty
// `text` sends no key and so leaves the field as it was.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

} // namespace

// Each test prepares its own directory, queues the answers, starts a stage and then asks it to
// leave through `requestExit`, the window's close or the menu. `Recorded` takes the exit code, so
// the process survives and the files left behind can be read. Answers are consumed in order: those
// for questions at the start must be queued before `startedOperatorStage`, the one for the exit
// question before the exit.
class StageExitTest : public QObject {
    Q_OBJECT
  private slots:
    // QtTest calls this before every test function and every data row, so no unused answer or
    // earlier message can upset the counts of the question.
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    void yesSavesTheProgressAndCopiesTheResults() {
        // Declared before the stage and so destroyed after it: the stage is gone before the
        // temporary directory is removed.
        RunDirectory run;
        run.prepare();
        // A resumed draw: 王五 was drawn for 特等奖 in an earlier run.
        run.writeText("进度.a", QStringLiteral("王五\r\n"));
        run.writeText("抽奖结果.txt", QStringLiteral("王五  ------  特等奖\r\n"));
        // 特等奖 already counts one winner. It must still be 1 after the exit, while 计数2 rises from 0
        // to 1 through the winner added below.
        run.setSetting("jindu", "计数1", QStringLiteral("1"));
        // 进度.a exists, so the start asks whether to resume; this Yes belongs to that question, the
        // later one to the exit.
        prompt_.queueAnswer(core::Answer::Yes);
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        drawOneWinner(*stage);

        prompt_.queueAnswer(core::Answer::Yes);
        QVERIFY(stage->stageExit().requestExit());

        QCOMPARE(recorded.exitCodes, std::vector<int>{0});
        QCOMPARE(prompt_.shownMessages().last(), QString::fromUtf8(kQuestion));
        // The earlier winner stays first and the new one follows. The fallback text keeps a
        // missing file from passing as an empty one.
        QCOMPARE(platform::readFile(run.file("进度.a")).value_or("<none>"),
                 gbk("王五\r\n李四\r\n"));
        const std::string settingsText = decipheredSettings(run);
        QVERIFY2(!settingsText.empty(), "peizhi.a is enciphered");
        QVERIFY(platform::isHidden(run.file("peizhi.a")));
        QCOMPARE(valueIn(settingsText, "jindu", "计数1"), QStringLiteral("1"));
        QCOMPARE(valueIn(settingsText, "jindu", "计数2"), QStringLiteral("1"));
        // A level without winners is stored as 0, not left out.
        QCOMPARE(valueIn(settingsText, "jindu", "计数8"), QStringLiteral("0"));
        QCOMPARE(valueIn(settingsText, "weizhi", "屏幕宽度"), QStringLiteral("1366"));
        QCOMPARE(valueIn(settingsText, "zweizhi", "标签1左边"),
                 QString::number(stage->controls().mainTitle->x()));
        // The date in the name comes from the time in `Recorded`, not from the machine's clock.
        QCOMPARE(platform::readFile(historyCopy(run, "2020年3月8日19时5分7秒抽奖结果.txt"))
                     .value_or("<none>"),
                 gbk("王五  ------  特等奖\r\n李四  ------  一等奖\r\n"));
        // The ending program runs nothing more.
        QVERIFY(!find<QTimer>(*stage, "时钟_判断有否图片")->isActive());
    }

    // The ending program stops every timer of the stage, the automatic stop of a rolling draw
    // included.
    void haltingStopsTheTimersOfARollingDraw() {
        RunDirectory run;
        run.prepare();
        run.setSetting("zbt", "一等奖", QStringLiteral("一等奖"));
        run.setSetting("zbt", "一等奖人数", QStringLiteral("10"));
        run.setSetting("zbt", "禁用特效", QStringLiteral("真"));
        run.setSetting("zbt", "自动停止", QStringLiteral("600"));
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->draw().chooseLevel(QStringLiteral("一等奖"));
        stage->draw().startCommand();
        // Both timers must be seen running first; otherwise the loop below could pass on timers
        // that never started.
        QVERIFY(find<QTimer>(*stage, "时钟_定时停止")->isActive());
        QVERIFY(find<QTimer>(*stage, "时钟_判断有否图片")->isActive());

        // Called directly, without the question, so no answer is queued.
        stage->stageExit().haltActivity();
        // `findChildren` searches the whole tree below the stage, so timers owned by nested
        // objects are checked too.
        for (const QTimer* timer : stage->findChildren<QTimer*>()) {
            QVERIFY2(!timer->isActive(), qPrintable(timer->objectName()));
        }
    }

    void yesWithNothingDrawnWritesAnEmptyProgressAndNoCopy() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        prompt_.queueAnswer(core::Answer::Yes);
        QVERIFY(stage->stageExit().requestExit());
        QCOMPARE(platform::readFile(run.file("进度.a")).value_or("<none>"), std::string());
        // Checked separately because `isEmpty` is also true of a directory that does not exist.
        QVERIFY(QDir(QString::fromStdString(run.file(kHistoryDirectory))).exists());
        QVERIFY(QDir(QString::fromStdString(run.file(kHistoryDirectory))).isEmpty());
    }

    void noDeletesTheProgressAndKeepsTheCounters() {
        RunDirectory run;
        run.prepare();
        run.writeText("进度.a", QStringLiteral("王五\r\n"));
        run.setSetting("jindu", "计数2", QStringLiteral("5"));
        Recorded recorded;
        prompt_.queueAnswer(core::Answer::No); // no resume
        prompt_.queueAnswer(core::Answer::Ok); // given up, the saved draw kept aside
        auto stage = startedOperatorStage(run, prompt_, recorded);
        drawOneWinner(*stage);

        prompt_.queueAnswer(core::Answer::No);
        QVERIFY(stage->stageExit().requestExit());

        QCOMPARE(recorded.exitCodes, std::vector<int>{0});
        QVERIFY(!platform::fileExists(run.file("进度.a")));
        const std::string settingsText = decipheredSettings(run);
        QVERIFY2(!settingsText.empty(), "peizhi.a is enciphered");
        QVERIFY(platform::isHidden(run.file("peizhi.a")));
        // The winner added above raised the session's count for this level, yet the stored 5
        // stands: a No does not write the counters.
        QCOMPARE(valueIn(settingsText, "jindu", "计数2"), QStringLiteral("5"));
        // The results are copied after a No as well. Only 李四 is listed, since this directory had
        // no earlier results file.
        QCOMPARE(platform::readFile(historyCopy(run, "2020年3月8日19时5分7秒抽奖结果.txt"))
                     .value_or("<none>"),
                 gbk("李四  ------  一等奖\r\n"));
    }

    // The stage stays the folder's one writer: quorvane-draw and a second stage keep out.
    void cancelKeepsTheProgramRunningWithTheFolderLocked() {
        RunDirectory run;
        run.prepare();
        run.writeText("进度.a", QStringLiteral("王五\r\n"));
        Recorded recorded;
        prompt_.queueAnswer(core::Answer::No); // no resume
        prompt_.queueAnswer(core::Answer::Ok); // given up, the saved draw kept aside
        auto stage = startedOperatorStage(run, prompt_, recorded);
        drawOneWinner(*stage);
        // An open that fails shows that the stage holds the file. The same two checks after the
        // Cancel prove that a refused exit does not let go of it.
        QVERIFY(!platform::ExclusiveFile::open(run.file("抽奖号码库.txt")));
        QVERIFY(!platform::ExclusiveFile::open(run.file("config.ini")));
        // Masking texts typed but never confirmed by the check box reach the file at the exit.
        stage->settingsPanel().showPanel();
        typeInto(find<QLineEdit>(*stage, "编辑框_屏蔽左"), QStringLiteral("2"));
        typeInto(find<QLineEdit>(*stage, "编辑框_屏蔽字符"), QStringLiteral("##"));

        prompt_.queueAnswer(core::Answer::Cancel);
        QVERIFY(!stage->stageExit().requestExit());

        QVERIFY(recorded.exitCodes.empty());
        QVERIFY(!platform::ExclusiveFile::open(run.file("抽奖号码库.txt")));
        QVERIFY(!platform::ExclusiveFile::open(run.file("config.ini")));
        // `setting` reads the file without deciphering it, so a readable value shows that Cancel
        // left it plain.
        QCOMPARE(run.setting("zbt", "界面大小"), QStringLiteral("全屏")); // still plain
        // The check box was never set, so masking stays off although the typed texts below are
        // stored.
        QCOMPARE(run.setting("zbt", "屏蔽启用"), QStringLiteral("假"));
        QCOMPARE(run.setting("zbt", "屏蔽左"), QStringLiteral("2"));
        QCOMPARE(run.setting("zbt", "屏蔽右"), QStringLiteral("7"));
        QCOMPARE(run.setting("zbt", "屏蔽字符"), QStringLiteral("##"));
        QCOMPARE(run.setting("weizhi", "屏幕高度"), QStringLiteral("768"));
        QCOMPARE(run.setting("zweizhi", "组合框1顶边"),
                 QString::number(stage->controls().levelBox->y()));
        // 李四 is missing here: Cancel stores settings and positions but not the progress of the
        // draw.
        QCOMPARE(platform::readFile(run.file("进度.a")).value_or("<none>"), gbk("王五\r\n"));
        // No results copy: what 历史抽奖记录 holds is the progress the start gave up.
        QCOMPARE(QDir(QString::fromStdString(run.file(kHistoryDirectory))).entryList(QDir::Files),
                 QStringList{QStringLiteral("2020年3月8日19时5分7秒进度.a")});
        QVERIFY(find<QTimer>(*stage, "时钟_判断有否图片")->isActive());

        // A later exit asks again.
        prompt_.queueAnswer(core::Answer::No);
        QVERIFY(stage->stageExit().requestExit());
        // One question for the Cancel and one for this exit; the first answer is not remembered.
        QCOMPARE(prompt_.shownMessages().count(QString::fromUtf8(kQuestion)), 2);
        QCOMPARE(recorded.exitCodes, std::vector<int>{0});
    }

    // Units that are zero are dropped from the end of the time only: 10:30:00 ends at 30分,
    // 10:00:00 at 10时, and midnight keeps just the date. Numbers are not padded, so March is 3月.
    void historyCopiesAreNamedByTheLocalTime_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("name");
        QTest::newRow("seconds") << QDateTime(QDate(2020, 3, 8), QTime(19, 5, 7))
                                 << "2020年3月8日19时5分7秒抽奖结果.txt";
        // The zero hour and minute stay because the 9 seconds follow them.
        QTest::newRow("seconds with zero minutes") << QDateTime(QDate(2020, 12, 31), QTime(0, 0, 9))
                                                   << "2020年12月31日0时0分9秒抽奖结果.txt";
        QTest::newRow("minutes") << QDateTime(QDate(2021, 1, 1), QTime(10, 30, 0))
                                 << "2021年1月1日10时30分抽奖结果.txt";
        QTest::newRow("hour") << QDateTime(QDate(2021, 1, 1), QTime(10, 0, 0))
                              << "2021年1月1日10时抽奖结果.txt";
        QTest::newRow("midnight") << QDateTime(QDate(2021, 1, 1), QTime(0, 0, 0))
                                  << "2021年1月1日抽奖结果.txt";
    }
    void historyCopiesAreNamedByTheLocalTime() {
        QFETCH(QDateTime, time);
        QFETCH(QString, name);
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        // Set before the start, so the whole run sees this time.
        recorded.now = time;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        drawOneWinner(*stage);
        prompt_.queueAnswer(core::Answer::No);
        QVERIFY(stage->stageExit().requestExit());
        // Hidden files are listed too, so the comparison also fails on a second, hidden copy.
        const QStringList copies = QDir(QString::fromStdString(run.file(kHistoryDirectory)))
                                       .entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(copies, QStringList{name});
    }

    void theCloseRequestAsksAndIsRefusedOnCancel() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));

        prompt_.queueAnswer(core::Answer::Cancel);
        // `close` returns false when the window ignores its close event, which is how the Cancel
        // shows here.
        QVERIFY(!stage->close());
        QVERIFY(stage->isVisible());
        QVERIFY(recorded.exitCodes.empty());

        prompt_.queueAnswer(core::Answer::Yes);
        QVERIFY(stage->close());
        QCOMPARE(recorded.exitCodes, std::vector<int>{0});
        QCOMPARE(prompt_.shownMessages().count(QString::fromUtf8(kQuestion)), 2);
    }

    void theMenuExitIsNotAskedTwiceWhenTheWindowThenCloses() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        // The only answer queued: the close further down must manage without one.
        prompt_.queueAnswer(core::Answer::No);
        stage_test::mainMenu(*stage)->findChild<QAction*>(QStringLiteral("退出"))->trigger();
        QCOMPARE(recorded.exitCodes, std::vector<int>{0});

        // The exit is already settled, so the window closes without a second question and without
        // a second exit code.
        QVERIFY(stage->close());
        QCOMPARE(prompt_.shownMessages().count(QString::fromUtf8(kQuestion)), 1);
        QCOMPARE(recorded.exitCodes, std::vector<int>{0});
    }

  private:
    // Stages use this object itself, not a copy, which is why answers queued after the start still
    // reach them.
    test_support::ScriptedPrompt prompt_;
};

// The class is declared in a .cpp file, so its moc output has to be included below for the test to
// link.
QTEST_MAIN(StageExitTest)
#include "stage_exit_test.moc"
