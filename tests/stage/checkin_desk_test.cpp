// 签到 on stage, offscreen: the wall over the stage, the console's 签到 field (a badge
// scanner types and presses Enter), 结束签到 with 是, and a restart during check-in.
#include "http_client.h"
#include "operator_fixture.h"
#include "stage/checkin_controller.h"
#include "stage/operator_console.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>
#include <unistd.h>

using stage_test::find;
using stage_test::gbk;
using stage_test::Recorded;
using stage_test::RunDirectory;
using stage_test::startedOperatorStage;

namespace {

// Writes four entries. The third name holds tags and the fourth an "&#", so a label that took its
// text for markup would show something else than the file holds. A test that needs other entries
// writes the same file again before it starts the stage.
void prepareCheckIn(const RunDirectory& run) {
    run.prepare();
    run.writeText("抽奖号码库.txt",
                  QStringLiteral("1001 张三\r\n1002 李四\r\n1003 <b>王五</b>\r\n1004 &#赵六\r\n"));
    // A port of its own: tests side by side do not meet.
    run.setSetting("qiandao", "端口", QString::number(20000 + ::getpid() % 20000));
}

// A missing file reads as no lines. The text ends with a line break, so the empty piece after the
// last one is skipped: "1\r\n2\r\n" gives two lines, not three.
QStringList frameLogLines(const RunDirectory& run) {
    return QString::fromStdString(platform::readFile(run.file("帧日志.txt")).value_or(""))
        .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Counts the paintings of a widget.
class PaintCounter : public QObject {
  public:
    // Installed as a filter on the widget itself, so nothing has to be subclassed. Paintings
    // before the installation are not counted.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

  protected:
    // Returning false passes the event on; true would swallow it, and the watched widget would no
    // longer draw itself.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

QString labelText(const QWidget& stage, const char* name) {
    const QLabel* label = find<QLabel>(stage, name);
    return label == nullptr ? QStringLiteral("<none>") : label->text();
}

} // namespace

class CheckInDeskTest : public QObject {
    Q_OBJECT
  private slots:
    // QtTest runs this before every test function and every data row, so answers left in the queue
    // and messages already shown do not reach the next one.
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    void theDeskFieldChecksInAndTheWallShowsItAsText() {
        RunDirectory run;
        prepareCheckIn(run);
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->checkIn().open();
        const QWidget* wall = find<QWidget>(*stage, "签到墙");
        QVERIFY(wall != nullptr && wall->isVisibleTo(stage.get()));
        QCOMPARE(wall->geometry(), stage->rect());
        QCOMPARE(labelText(*stage, "签到人数"), QStringLiteral("已签到 0 / 4"));
        // Opening is written to the settings at once. The restart test relies on this value to
        // find check-in open again.
        QCOMPARE(run.setting("qiandao", "签到"), QStringLiteral("真"));

        stage::OperatorConsole console(*stage);
        auto* field = find<QLineEdit>(console, "签到");
        QVERIFY(field != nullptr && field->isEnabled());
        // By number, by name with spaces around it, by a name with special characters, and a miss:
        // 王五 alone is not the name <b>王五</b>. The order matters, because the wall is checked below
        // for the newest first.
        const struct {
            QString typed;
            QString answer;
        } cases[] = {
            {QStringLiteral("1003"), QStringLiteral("签到成功：1003 <b>王五</b>")},
            {QStringLiteral(" 李四 "), QStringLiteral("签到成功：1002 李四")},
            {QStringLiteral("&#赵六"), QStringLiteral("签到成功：1004 &#赵六")},
            {QStringLiteral("王五"), QStringLiteral("名单中没有：王五")},
        };
        for (const auto& c : cases) {
            // Typed whole (QTest types Latin-1 only), then the Enter a scanner ends with.
            field->insert(c.typed);
            QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(labelText(console, "标签_操作台签到结果"), c.answer);
            // The field empties after a miss as well. Otherwise the next insert would join on to
            // the old text and match nothing.
            QCOMPARE(field->text(), QString());
        }
        // The console answers within the key press, but the wall may follow later, so this polls.
        // The miss is not counted: three of four.
        QTRY_COMPARE(labelText(*stage, "签到人数"), QStringLiteral("已签到 3 / 4"));
        const QLabel* latest = find<QLabel>(*stage, "最新签到");
        QCOMPARE(latest->textFormat(), Qt::PlainText);
        QCOMPARE(latest->text(), QStringLiteral("1004 &#赵六\n1002 李四\n1003 <b>王五</b>"));
        const auto record = platform::readFile(run.file("签到记录.txt")).value_or("");
        // The record holds the whole entry, although only the name with spaces was typed, and then
        // 现场 for the desk. Its fields are parted by tabs and its lines end in a bare line feed,
        // unlike the list's.
        QVERIFY2(QString::fromStdString(record).contains(QStringLiteral("\t1002 李四\t现场\n")),
                 record.c_str());

        // 结束签到, 是: the three take part, in the list's order; the wall and the pages are
        // gone.
        prompt_.queueAnswer(core::Answer::Yes);
        // Both answers must be queued before close(), which asks during the call: Yes settles who
        // takes part, Ok dismisses the message that names the saved list.
        prompt_.queueAnswer(core::Answer::Ok);
        stage->checkIn().close();
        QVERIFY(find<QWidget>(*stage, "签到墙") == nullptr);
        QVERIFY(!field->isEnabled());
        QCOMPARE(stage->session().pool.count(), std::size_t{3});
        // Arrival was 1003, 1002, 1004, but the file comes back in the list's order, without 1001,
        // who never checked in. It is GBK on disk and is converted before comparing.
        QCOMPARE(toolkit::fromGbk(platform::readFile(run.file("抽奖号码库.txt")).value_or("")),
                 QStringLiteral("1002 李四\r\n1003 <b>王五</b>\r\n1004 &#赵六\r\n"));
        QCOMPARE(run.setting("qiandao", "签到"), QStringLiteral("假"));
        QVERIFY(prompt_.shownMessages().last().contains(QStringLiteral("原来的名单保存为")));
    }

    // With 屏蔽启用 on, a phone reads its entry as the stage would show it, and one phone checks
    // in one person; the console counts the phones' misses, and offers the entries of a shared
    // name, whole, to pick from.
    void phonesReadMaskedEntriesOneEachAndTheDeskPicksASharedName() {
        RunDirectory run;
        prepareCheckIn(run);
        // Replaces the list before the stage starts. It still has four entries, and two of them
        // share a name.
        run.writeText("抽奖号码库.txt", QStringLiteral("13812345678 张三\r\n13912345678 张三\r\n"
                                                       "1003 李四\r\n1004 王五\r\n"));
        run.setSetting("zbt", "屏蔽启用", QStringLiteral("真"));
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->checkIn().open();
        QVERIFY(stage->checkIn().isOpen());
        stage::OperatorConsole console(*stage);
        QCOMPARE(labelText(console, "标签_操作台签到未找到"), QStringLiteral("手机 0 次"));

        // The same sum as in prepareCheckIn; the process id does not change during the run, so
        // both give one port. Process 45123 gives 20000 + 5123 = 25123. The highest result is
        // 39999, which fits 16 bits.
        const auto port = static_cast<std::uint16_t>(20000 + ::getpid() % 20000);
        // Read only after open(), because the token is made when a page first starts.
        const std::string checkIn =
            "/t/" + run.setting("qiandao", "令牌").toStdString() + "/checkin";
        auto phone = [&](const std::string& who) {
            return testing_support::bodyOf(testing_support::roundTrip(
                port, testing_support::post(checkIn, "who=" + who, true)));
        };
        // A miss does not use up the phone: the next request from it still succeeds.
        QCOMPARE(phone("1009"), std::string("{\"ok\": false, \"entry\": \"\", \"message\": "
                                            "\"名单中没有找到，请联系工作人员\"}"));
        // The first three and last four digits stay, and the four between become the mask:
        // 13812345678 reads 138****5678.
        QCOMPARE(phone("13812345678"),
                 std::string("{\"ok\": true, \"entry\": \"138****5678 张三\", \"message\": "
                             "\"签到成功\"}"));
        // 1003 is in the list, so this is a refusal and not a miss, and the console's count below
        // stays at 1. The earlier entry is named in its masked form here too.
        QCOMPARE(phone("1003"), std::string("{\"ok\": false, \"entry\": \"\", \"message\": "
                                            "\"这部手机已经为 138****5678 张三 签到\"}"));
        QTRY_COMPARE(labelText(console, "标签_操作台签到未找到"), QStringLiteral("手机 1 次"));

        auto* field = find<QLineEdit>(console, "签到");
        auto* candidates = find<QListWidget>(console, "列表_操作台签到候选");
        QVERIFY(candidates != nullptr && candidates->isHidden());
        field->insert(QStringLiteral("张三"));
        QTest::keyClick(field, Qt::Key_Return);
        // Both entries are offered, although 13812345678 has already checked in by phone. Nobody
        // is checked in until one is picked.
        QCOMPARE(labelText(console, "标签_操作台签到结果"),
                 QStringLiteral("有 2 位同名，请选择："));
        QVERIFY(!candidates->isHidden());
        QCOMPARE(candidates->count(), 2);
        QCOMPARE(candidates->item(0)->text(), QStringLiteral("13812345678 张三"));
        QCOMPARE(candidates->item(1)->text(), QStringLiteral("13912345678 张三"));
        // Row 1 is the entry that has not checked in yet; Enter in the list confirms the pick.
        candidates->setCurrentRow(1);
        QTest::keyClick(candidates, Qt::Key_Return);
        QCOMPARE(labelText(console, "标签_操作台签到结果"),
                 QStringLiteral("签到成功：13912345678 张三"));
        QVERIFY(candidates->isHidden());
        QTRY_COMPARE(labelText(*stage, "签到人数"), QStringLiteral("已签到 2 / 4"));
        const std::string phones = platform::readFile(run.file("签到设备.txt")).value_or("");
        // One line for the one phone that succeeded. The miss, the refusal and the desk's check-in
        // add none to this file.
        QVERIFY2(phones.ends_with("\t127.0.0.1\t13812345678 张三\n") &&
                     std::count(phones.begin(), phones.end(), '\n') == 1,
                 phones.c_str());

        prompt_.queueAnswer(core::Answer::No);
        stage->checkIn().close();
        QCOMPARE(labelText(console, "标签_操作台签到未找到"), QStringLiteral("—"));
    }

    // An exit with 是 before any draw leaves an empty 进度.a: no draw, and check-in opens. A
    // winner in the records keeps it shut.
    void checkInOpensOnlyBeforeTheFirstWinner_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opens");
        QTest::newRow("an empty 进度.a") << "进度.a" << QString() << true;
        QTest::newRow("a winner in 抽奖结果.txt")
            << "抽奖结果.txt" << QStringLiteral("李四  ------  一等奖\r\n") << false;
    }
    void checkInOpensOnlyBeforeTheFirstWinner() {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(bool, opens);
        RunDirectory run;
        prepareCheckIn(run);
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        // Written after the stage has started, so open() has to notice a record that was not there
        // at the start.
        run.writeText(file.toUtf8().constData(), text);
        if (!opens) {
            prompt_.queueAnswer(core::Answer::Ok); // the refusal's box
        }
        stage->checkIn().open();
        // The two checks mirror each other: either check-in opens and the message is absent, or it
        // stays shut and the message was shown. Messages are kept as title and text joined by a
        // bar.
        QCOMPARE(stage->checkIn().isOpen(), opens);
        QCOMPARE(prompt_.shownMessages().contains(
                     QStringLiteral("签到|本次活动已经开始抽奖，不能再开始签到。")),
                 !opens);
    }

    void aRestartDuringCheckInComesBackToTheWall() {
        RunDirectory run;
        prepareCheckIn(run);
        Recorded recorded;
        {
            // This stage goes out of scope without close(), so the setting still says that
            // check-in is open and the next start has to bring the wall back by itself.
            auto stage = startedOperatorStage(run, prompt_, recorded);
            stage->checkIn().open();
            QCOMPARE(stage->checkIn().checkInAtDesk(QStringLiteral("1001")).message,
                     std::string("签到成功"));
            stage->folder()
                .candidateList.reset(); // the lock a killed program leaves behind goes too
        }
        auto stage = startedOperatorStage(run, prompt_, recorded);
        QVERIFY(stage->checkIn().isOpen());
        QVERIFY(find<QWidget>(*stage, "签到墙") != nullptr);
        QCOMPARE(labelText(*stage, "签到人数"), QStringLiteral("已签到 1 / 4"));
        // The four characters compared take three bytes each in UTF-8, hence 12; whatever follows
        // them is not checked. The name finds the entry that was checked in by its number.
        QCOMPARE(stage->checkIn().checkInAtDesk(QStringLiteral("张三")).message.substr(0, 12),
                 std::string("已签到过"));

        // 结束签到, 否: the list stays, the wall closes.
        prompt_.queueAnswer(core::Answer::No);
        stage->checkIn().close();
        QVERIFY(!stage->checkIn().isOpen());
        // All four stay in the draw although only one checked in; with 是 only those who checked in
        // would remain.
        QCOMPARE(stage->session().pool.count(), std::size_t{4});
        QCOMPARE(run.setting("qiandao", "签到"), QStringLiteral("假"));
        QCOMPARE(stage->checkIn().serverState(), QString());
    }

    // 帧日志=真: the wall is drawn every scroll period and the times logged while it is shown
    // (one monotonic time per drawing, appended about once a second, the rest at 结束签到).
    void theFrameLogFollowsTheWallWhenAskedFor_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("logged");
        QTest::newRow("on") << QStringLiteral("真") << true;
        QTest::newRow("off") << QStringLiteral("假") << false;
        QTest::newRow("absent") << QString() << false;
    }
    void theFrameLogFollowsTheWallWhenAskedFor() {
        QFETCH(QString, value);
        QFETCH(bool, logged);
        RunDirectory run;
        prepareCheckIn(run);
        // The "absent" row writes no setting at all, so it tests the default rather than an empty
        // value.
        if (!value.isEmpty()) {
            run.setSetting("zbt", "帧日志", value);
        }
        // What an earlier draw left is not the wall's.
        run.writeText("帧日志.txt", QStringLiteral("1\r\n2\r\n"));
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        const qint64 openedUs = QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs() / 1000;
        stage->checkIn().open();
        auto* wall = find<QWidget>(*stage, "签到墙");
        QVERIFY(wall != nullptr);
        PaintCounter counter(*wall);
        if (logged) {
            QTRY_VERIFY(!frameLogLines(run).isEmpty());
            // Times reach the file in batches, so the paintings may run ahead of the lines but
            // never fall behind them.
            QVERIFY(counter.paints >= frameLogLines(run).size());
        } else {
            // Forty scroll periods: long enough for a log to have been written.
            QTest::qWait(40 * stage->session().scrollPeriodMs);
            QCOMPARE(frameLogLines(run), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
        }
        const qsizetype whileShown = frameLogLines(run).size();

        prompt_.queueAnswer(core::Answer::No);
        stage->checkIn().close();
        QVERIFY(!stage->checkIn().isOpen());
        const QStringList times = frameLogLines(run);
        if (!logged) {
            QCOMPARE(times, QStringList({QStringLiteral("1"), QStringLiteral("2")}));
            return;
        }
        // Closing appends the times not yet written, so the file may grow here but must not
        // shrink.
        QVERIFY(times.size() >= whileShown);
        qint64 previous = openedUs;
        for (const QString& time : times) {
            bool number = false;
            const qint64 microseconds = time.toLongLong(&number);
            // Strictly later than the one before: a repeated time fails as much as one that runs
            // backwards.
            QVERIFY2(number && microseconds > previous, qPrintable(time));
            previous = microseconds;
        }
        // Closed, the wall draws and logs no more.
        QTest::qWait(4 * stage->session().scrollPeriodMs);
        QCOMPARE(frameLogLines(run), times);
    }

    void theWinnersPageRunsAloneOnlyWhileSwitchedOn() {
        RunDirectory run;
        prepareCheckIn(run);
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        const auto port = static_cast<std::uint16_t>(20000 + ::getpid() % 20000);
        // The menu entry is a switch: this trigger starts the page, and the same trigger further
        // down stops it.
        stage_test::mainMenu(*stage)
            ->findChild<QAction*>(QStringLiteral("中奖名单网页"))
            ->trigger();
        QVERIFY(stage->checkIn().winnersPage());
        QVERIFY2(stage->checkIn().serverState().contains(QStringLiteral("中奖名单网页")),
                 qPrintable(stage->checkIn().serverState()));
        // The event's token is made when a page first starts.
        const std::string token = run.setting("qiandao", "令牌").toStdString();
        QCOMPARE(token.size(), std::size_t{32});
        const std::string base = "/t/" + token + "/";
        QCOMPARE(testing_support::statusOf(
                     testing_support::roundTrip(port, testing_support::get(base + "winners"))),
                 200);
        // Check-in itself is not open.
        QCOMPARE(testing_support::statusOf(testing_support::roundTrip(
                     port, testing_support::post(base + "checkin", "who=1001", true))),
                 404);
        stage_test::mainMenu(*stage)
            ->findChild<QAction*>(QStringLiteral("中奖名单网页"))
            ->trigger();
        QCOMPARE(stage->checkIn().serverState(), QString());
        // Status 0 means that no answer came at all, since the server has stopped. The 404 above
        // came from a running server that refused only the check-in address.
        QCOMPARE(testing_support::statusOf(
                     testing_support::roundTrip(port, testing_support::get(base + "winners"))),
                 0);
    }

  private:
    test_support::ScriptedPrompt prompt_;
};

QTEST_MAIN(CheckInDeskTest)
#include "checkin_desk_test.moc"
