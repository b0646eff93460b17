// The start-up sequence: the instance lock, the settings file, the candidate list and its
// message, the settings in the controls, the splash window, the resume offer and the title
// file, with the prompt answering the message boxes.
#include "event/audit_log.h"
#include "platform/exclusive_file.h"
#include "platform/files.h"
#include "platform/hotkeys/global_hotkeys.h"
#include "settings/settings_cipher.h"
#include "stage/list_preload.h"
#include "stage_fixture.h"
#include "toolkit/transparent_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using stage_test::find;
using stage_test::makeStage;
using stage_test::RunDirectory;

namespace {

// Each expected message is one string, the box's title before the bar and its text after it. The
// tests compare it whole with an entry of shownMessages(), so its spaces and line ends count too.
const char* const kMissingList =
    "抽奖号码库文件不存在|抽奖号码库文件不存在！请不要修改 抽奖号码库.txt 的文件名";
const char* const kResumeQuestion =
    "提示|    是否继续上次抽奖?\r\n\r\n    选 【是】 为继续上一次保存的抽奖进度\r\n\r\n"
    "    选 【否】 为完全重新开始抽奖";
// The 1 is the number of winners in the draw that saveProgress() writes, so the two change
// together.
const char* const kGiveUpQuestion = "重新开始抽奖|将放弃上次的 1 名中奖者，重新开始抽奖。确定吗？";
const char* const kWriteCompanyName = "信息：|请写入公司名称";

// Gives nullptr when no top-level widget has the name, which lets a test tell "not made yet" from
// "shown". The widget stays the stage's, so a test must look it up again rather than keep it for
// long.
QWidget* splashWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("窗口_载入")) {
            return widget;
        }
    }
    return nullptr;
}

// A saved draw: level 2 had one winner, 李四.
void saveProgress(const RunDirectory& run) {
    // The three writes describe one draw and have to agree: one name, one result line, one count.
    // The settings key counts levels from 1 and the session from 0, so 计数2 comes back as
    // levels[1].drawnCount.
    run.writeText("进度.a", QStringLiteral("李四\r\n"));
    run.writeText("抽奖结果.txt", QStringLiteral("李四  ------  一等奖\r\n"));
    run.setSetting("jindu", "计数2", QStringLiteral("1"));
}

// Text as an input method delivers it: one key event carrying the characters.
void typeText(QWidget* widget, const QString& text) {
    // The key code is 0 because no single key stands for the characters; a line edit takes them
    // from the event's text. sendEvent() delivers before it returns, so the event can live on the
    // stack and the caller can check the result on its next line.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

} // namespace

// A test fills a RunDirectory, makes the stage over it and calls startUp(), which comes back when
// the sequence has ended. Answers are therefore queued beforehand, and the messages are compared
// afterwards.
class StartUpTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test function and each data row. An answer left in the queue
    // would otherwise reach the next row: titleFile() queues an Ok that its rows without a message
    // do not use.
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    // Qt's media plug-ins load after the stage is on screen, not during its start.
    void soundPlayersAreMadeOnceTheStageIsOnScreen() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        // Gives work posted during the start a chance to run. Without it, players made by a posted
        // call would go unnoticed by the check that there are none.
        QCoreApplication::processEvents();
        QVERIFY(stage->findChildren<QMediaPlayer*>().isEmpty());
        stage->show();
        // The players come from the event loop some time after show(), so the count is polled
        // instead of read once.
        QTRY_COMPARE(stage->findChildren<QMediaPlayer*>().size(), 2);
    }

    void missingCandidateListEndsTheProgram() {
        RunDirectory run;
        // prepare() is left out because it would write a candidate list. This one setting still
        // creates the settings file, so the list is what the start finds missing.
        run.setSetting("zbt", "界面大小", QStringLiteral("全屏"));
        auto stage = makeStage(run, prompt_);
        prompt_.queueAnswer(core::Answer::Ok);
        QCOMPARE(stage->startUp(), stage::StartOutcome::EndProgram);
        QCOMPARE(prompt_.shownMessages(), QStringList{QString::fromUtf8(kMissingList)});
        QCOMPARE(splashWindow(), nullptr); // before the splash window
        // The start must not leave an empty list behind in place of the missing one: the next
        // start would then find a file and not give the message.
        QVERIFY(!platform::fileExists(run.file("抽奖号码库.txt")));
    }

    void aSecondInstanceEndsSilently() {
        RunDirectory run;
        run.prepare();
        auto first = makeStage(run, prompt_);
        QCOMPARE(first->startUp(), stage::StartOutcome::Ready);
        // The file can be read while the first stage holds it. The lock keeps out a second
        // ExclusiveFile, as the checks below show, not a plain read.
        QCOMPARE(platform::readFile(run.file("config.ini")).value(), std::string("config"));
        auto second = makeStage(run, prompt_);
        QCOMPARE(second->startUp(), stage::StartOutcome::EndProgram);
        QVERIFY(prompt_.shownMessages().isEmpty());
        // The first instance goes on, still holding both locks.
        QCOMPARE(first->session().pool.count(), std::size_t(3));
        QVERIFY(!platform::ExclusiveFile::open(run.file("config.ini")));
        QVERIFY(!platform::ExclusiveFile::open(run.file("抽奖号码库.txt")));
        // Destroying the stage releases the lock, so a new start is possible without the process
        // ending. The open above fails and this one succeeds on the same file.
        first.reset();
        QVERIFY(platform::ExclusiveFile::open(run.file("config.ini")));
    }

    void lockedCandidateListGivesAnEmptyPool() {
        RunDirectory run;
        run.prepare();
        // The holder has to live until startUp() has returned; released earlier, the list would
        // load with its three names. Unlike a missing list, a locked one lets the program start,
        // with no candidates and no message.
        auto holder = platform::ExclusiveFile::open(run.file("抽奖号码库.txt"));
        QVERIFY(holder.has_value());
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QCOMPARE(stage->session().pool.count(), std::size_t(0));
        QVERIFY(prompt_.shownMessages().isEmpty());
    }

    void aListRewrittenAfterTheStageIsCreatedLoadsAsItIsAtTheLock() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        // The stage has begun reading the list beside its start-up: this content comes later.
        run.writeText("抽奖号码库.txt", QStringLiteral("赵六\r\n孙七\r\n"));
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        const core::CandidatePool& pool = stage->session().pool;
        // The list from prepare() has three names and the new one two, so a count of 3 here would
        // mean that the stage had used what it read before the lock.
        QCOMPARE(pool.count(), std::size_t(2));
        QCOMPARE(toolkit::fromGbk(pool.at(0)), QStringLiteral("赵六"));
    }

    void aPreloadIsTakenOnlyWhileTheLockedFileHoldsItsBytes() {
        RunDirectory run;
        run.prepare();
        const std::string path = run.file("抽奖号码库.txt");
        {
            stage::ListPreload preload(path);
            auto locked = platform::ExclusiveFile::open(path);
            QVERIFY(locked.has_value());
            // Nothing waits for the preload before this call, so take() has to see an unfinished
            // load through to its end. The file is locked first, so that the bytes compared are
            // those that stay.
            std::optional<core::LoadedList> list = preload.take(*locked);
            QVERIFY(list.has_value());
            QCOMPARE(list->pool.count(), std::size_t(3));
            QCOMPARE(preload.loaded(), preload.expected());
            QVERIFY(!preload.take(*locked).has_value()); // taken once
        }
        {
            stage::ListPreload preload(path);
            // waitFor() gives false when its time runs out, so the loop ends once the old content
            // has been read. Without it the preload might read the new names, and take() would
            // then rightly give a list.
            while (!preload.waitFor(std::chrono::milliseconds(10))) {
            }
            // The same size, other names: only the bytes tell.
            run.writeText("抽奖号码库.txt", QStringLiteral("赵六\r\n孙七\r\n周八\r\n"));
            auto locked = platform::ExclusiveFile::open(path);
            QVERIFY(locked.has_value());
            QVERIFY(!preload.take(*locked).has_value());
        }
        // The comparison begun on the preload's thread as soon as the lock is held gives the
        // same answers.
        for (const QString& locked : {QStringLiteral("赵六\r\n孙七\r\n周八\r\n"),
                                      QStringLiteral("钱一\r\n孙七\r\n周八\r\n")}) {
            // At the start of each pass the file still holds 赵六, 孙七 and 周八. The first pass writes
            // the same bytes again, so the preload is taken; the second puts 钱一 in place of 赵六, so
            // it is refused although the size is the same.
            stage::ListPreload preload(path);
            while (!preload.waitFor(std::chrono::milliseconds(10))) {
            }
            run.writeText("抽奖号码库.txt", locked);
            auto file = platform::ExclusiveFile::open(path);
            QVERIFY(file.has_value());
            // Comes after the lock and before take(): the comparison reads the locked file, whose
            // content must be final by then.
            preload.compareWith(*file);
            const std::optional<core::LoadedList> list = preload.take(*file);
            QCOMPARE(list.has_value(), locked.startsWith(QStringLiteral("赵六")));
        }
        QVERIFY(platform::removeFile(path));
        stage::ListPreload missing(path);
        // A missing file must end the load as a finished one with nothing expected, or a caller
        // waiting for it would hang. The minute is an upper limit, not a delay.
        QVERIFY(missing.waitFor(std::chrono::seconds(60)));
        QCOMPARE(missing.expected(), std::size_t(0));
    }

    void candidateListBecomesThePool() {
        RunDirectory run;
        run.prepare();
        // Six lines, of which three count: the empty one, the one of two spaces and the one of a
        // full-width space are dropped. 李四 keeps its leading space, a lone \n ends a line as \r\n
        // does, and 王五 needs no line end.
        run.writeText("抽奖号码库.txt", QStringLiteral("张三\r\n\r\n  \r\n　\r\n 李四\n王五"));
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        const core::CandidatePool& pool = stage->session().pool;
        QCOMPARE(pool.count(), std::size_t(3));
        QCOMPARE(toolkit::fromGbk(pool.at(1)), QStringLiteral(" 李四"));
        QCOMPARE(stage->session().nextOrdinal, 1);
    }

    void splashWindowShowsWhileThePoolLoads() {
        RunDirectory run;
        run.prepare();
        QString list;
        // The numbers run from 100000 to 239999, each different, so the pool's count must equal
        // the number of lines. The list is this long so that the load takes several steps with
        // event processing between them.
        for (int i = 0; i < 140000; ++i) {
            list += QString::number(100000 + i) + QStringLiteral("\r\n");
        }
        run.writeText("抽奖号码库.txt", list);
        auto stage = makeStage(run, prompt_);
        QString caption;
        QSize size;
        QString status;
        int progressSeen = -1;
        // Runs inside the first event processing after the splash window is shown; from then on
        // the bar is read at every event processing while the splash stands (a load that has
        // not counted its first entries yet shows 0, on a slow machine for a while).
        QTimer::singleShot(0, [&] {
            // A QVERIFY that fails in here leaves the lambda, not the test. The start goes on, and
            // the comparisons after it fail on the values that were not filled in.
            QWidget* splash = splashWindow();
            QVERIFY(splash != nullptr);
            QVERIFY(splash->isVisible());
            caption = splash->windowTitle();
            size = splash->size();
            status = find<toolkit::TransparentLabel>(*splash, "透明标签1")->text();
            auto* bar = splash->findChild<QProgressBar*>();
            // The bar owns the timer, so the reading stops when the splash window is deleted and
            // the lambda cannot touch a bar that is gone. The highest value is kept, since the
            // last reading might come after a reset.
            auto* reading = new QTimer(bar);
            connect(reading, &QTimer::timeout, bar,
                    [bar, &progressSeen] { progressSeen = std::max(progressSeen, bar->value()); });
            reading->start(0);
        });
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        // The loading window has a caption of its own, different from the stage's title in
        // readyStageState().
        QCOMPARE(caption, QStringLiteral("QuorvaneV4.6"));
        QCOMPARE(size, QSize(500, 60));
        QCOMPARE(status, QStringLiteral("正在载入抽奖号码库数据，请稍后..."));
        QVERIFY(progressSeen > 0); // the load reported progress between its steps
        QCOMPARE(stage->session().pool.count(), std::size_t(140000));
        // No event loop runs in a test function, so deletions asked for with deleteLater() would
        // still be waiting. They are carried out here, and the check below accepts a splash that
        // is deleted or one that is hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* splash = splashWindow();
        QVERIFY(splash == nullptr || !splash->isVisible());
    }

    void resumeAnswered_data() {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("repeats");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<QString>("results");
        // The list has three names, 李四 among them. A resumed draw takes the winner out and leaves
        // 2, unless repeats are allowed, which keeps 3; a draw given up starts again with 3.
        QTest::addColumn<int>("poolCount");
        const int yes = int(core::Answer::Yes);
        const int no = int(core::Answer::No);
        QTest::newRow("yes") << QList<int>{yes} << "假" << 1 << "李四  ------  一等奖\r\n" << 2;
        QTest::newRow("yes, repeats allowed")
            << QList<int>{yes} << "真" << 1 << "李四  ------  一等奖\r\n"
            << 3;
        QTest::newRow("no, confirmed")
            << QList<int>{no, int(core::Answer::Ok)} << "假" << 0 << "" << 3;
        // Cancelling the second question counts as resuming. The first question is not asked
        // again, so two answers are enough and the row ends like "yes".
        QTest::newRow("no, then cancel: the draw goes on")
            << QList<int>{no, int(core::Answer::Cancel)} << "假" << 1 << "李四  ------  一等奖\r\n"
            << 2;
    }
    void resumeAnswered() {
        QFETCH(QList<int>, answers);
        QFETCH(QString, repeats);
        QFETCH(int, drawn);
        QFETCH(QString, results);
        QFETCH(int, poolCount);
        RunDirectory run;
        run.prepare();
        run.setSetting("zbt", "是否允许重复", repeats);
        saveProgress(run);
        auto stage = makeStage(run, prompt_);
        for (const int answer : answers) {
            prompt_.queueAnswer(core::Answer(answer));
        }
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QStringList asked{QString::fromUtf8(kResumeQuestion)};
        // The second question follows a "no" alone, so the number of answers in the row tells how
        // many messages to expect.
        if (answers.size() > 1) {
            asked << QString::fromUtf8(kGiveUpQuestion);
        }
        QCOMPARE(prompt_.shownMessages(), asked);
        const core::DrawSession& session = stage->session();
        QCOMPARE(session.levels[1].drawnCount, drawn);
        QCOMPARE(toolkit::fromGbk(session.results), results);
        QCOMPARE(toolkit::fromGbk(session.progressAtStart),
                 drawn ? QStringLiteral("李四\r\n") : QString());
        QCOMPARE(session.pool.count(), std::size_t(poolCount));
        // Both files stay until a cycle or the exit rewrites them.
        QVERIFY(platform::fileExists(run.file("进度.a")));
        QVERIFY(platform::fileExists(run.file("抽奖结果.txt")));
        // Given up, the saved draw is first kept in 历史抽奖记录.
        const QStringList kept = QDir(QString::fromStdString(run.file("历史抽奖记录")))
                                     .entryList(QDir::Files, QDir::Name);
        if (drawn == 0) {
            QCOMPARE(kept.size(), 2);
            QVERIFY(kept[0].endsWith(QStringLiteral("抽奖结果.txt")));
            // 抽奖结果.txt has 8 characters. Cutting them off leaves the prefix that both kept files
            // must share, which is what ties them together as one draw.
            QCOMPARE(kept[1], kept[0].chopped(8) + QStringLiteral("进度.a"));
        } else {
            QVERIFY(kept.isEmpty());
        }
    }

    // The loading window stays on top; the questions stand over it, on top as well, so that the
    // operator sees them and not the bar.
    void resumeQuestionsStandOverTheLoadingWindow() {
        RunDirectory run;
        run.prepare();
        saveProgress(run);
        auto stage = makeStage(run, prompt_);
        QList<bool> onTop;
        QList<QWidget*> parents;
        QWidget* splash = nullptr;
        // Each box is looked at when it is open, then answered: 否, then 取消.
        QTimer answering;
        // No answers are queued in this test, so real message boxes open and block startUp(). The
        // timer runs inside their event loops and repeats, because it has to catch two boxes one
        // after the other.
        answering.setInterval(10);
        QList<QMessageBox::StandardButton> buttons{QMessageBox::No, QMessageBox::Cancel};
        connect(&answering, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The timer also fires between the boxes and after the last one. The test for an empty
            // list keeps takeFirst() from being called with nothing left.
            if (box == nullptr || !box->isVisible() || buttons.isEmpty()) {
                return;
            }
            splash = splashWindow();
            onTop << box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            parents << box->parentWidget();
            // The click closes the box, so its flags and parent are recorded first.
            box->button(buttons.takeFirst())->click();
        });
        answering.start();
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QVERIFY(splash != nullptr);
        QVERIFY(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(onTop, (QList<bool>{true, true}));
        QCOMPARE(parents, (QList<QWidget*>{splash, splash}));
        QCOMPARE(stage->session().levels[1].drawnCount, 1);
        // The stage's own dialogs stand over the stage again.
        QCOMPARE(stage->prompt().parentWindow(), stage.get());
    }

    // A press the last run began at Stop and never finished is named in the resume question and
    // on the console, and the next press takes the number after it.
    void anInterruptedPressIsNamed() {
        RunDirectory run;
        run.prepare();
        // The saved draw is needed for the question to be asked at all; the notice about the
        // interrupted press is added to that question.
        saveProgress(run);
        event::AuditLog log;
        log.appendList(std::string(64, '0'), 3, "2026-12-17T20:00:00+08:00");
        // The log ends with the press and no outcome follows it, which is what marks press 1 as
        // interrupted. The winner in 进度.a does not count as its outcome.
        log.appendPress(toolkit::toGbk(QStringLiteral("一等奖")), 5000, false,
                        "2026-12-17T20:01:00+08:00");
        QVERIFY(platform::writeFile(run.file("抽奖审计.jsonl"), log.text()));
        auto stage = makeStage(run, prompt_);
        prompt_.queueAnswer(core::Answer::Yes);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        // One message is expected, not two: the notice is part of the question's text, and a
        // single Yes answers both.
        QCOMPARE(prompt_.shownMessages(),
                 QStringList{QString::fromUtf8(kResumeQuestion) +
                             QStringLiteral("\r\n\r\n    注意：第 1 批在停止之后被中断，"
                                            "没有抽出中奖者，已作废。")});
        const event::RecordFiles& records = stage->folder().records;
        QCOMPARE(records.interruptedPress(), std::uint64_t(1));
        // The void press keeps its number. Using 1 again would give two presses in the log the
        // same number.
        QCOMPARE(records.nextPress(), std::uint64_t(2));
    }

    void noProgressFileNoQuestion() {
        RunDirectory run;
        run.prepare();
        // 进度.a alone decides whether there is a draw to resume. A results file without it brings
        // no question, and its text is not taken into the session.
        run.writeText("抽奖结果.txt", QStringLiteral("x\r\n"));
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QVERIFY(prompt_.shownMessages().isEmpty());
        QVERIFY(stage->session().results.empty());
    }

    void titleFile_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("absent") << false << ""
                                << "存的标题" << QStringList();
        QTest::newRow("one line") << true << "文件标题"
                                  << "文件标题" << QStringList();
        QTest::newRow("several lines") << true << "第一行\r\n第二行"
                                       << "第一行\r\n第二行" << QStringList();
        QTest::newRow("empty") << true << ""
                               << "请在这里写入公司名称"
                               << QStringList{QString::fromUtf8(kWriteCompanyName)};
    }
    void titleFile() {
        QFETCH(bool, present);
        QFETCH(QString, content);
        QFETCH(QString, title);
        QFETCH(QStringList, messages);
        RunDirectory run;
        run.prepare();
        // The stored title differs from each title in the rows' files, so the row "absent" proves
        // the fallback to the setting and the others prove that the file goes before it.
        run.setSetting("zbt", "zbt", QStringLiteral("存的标题"));
        if (present) {
            run.writeText("cjini.txt", content);
        }
        auto stage = makeStage(run, prompt_);
        // Queued for every row, though the row "empty" is the one that shows a message.
        prompt_.queueAnswer(core::Answer::Ok);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QCOMPARE(stage->controls().mainTitle->text(), title);
        QCOMPARE(prompt_.shownMessages(), messages);
        QCOMPARE(platform::fileExists(run.file("cjini.txt")), present);
    }

    void messagesComeInTheirOrder() {
        RunDirectory run;
        run.prepare();
        saveProgress(run);
        run.writeText("cjini.txt", QString());
        auto stage = makeStage(run, prompt_);
        // The answers are used in the order of the questions: No to resuming, Ok to giving the
        // draw up, Ok to the notice about the company name, which the empty cjini.txt brings.
        prompt_.queueAnswer(core::Answer::No);
        prompt_.queueAnswer(core::Answer::Ok);
        prompt_.queueAnswer(core::Answer::Ok);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QCOMPARE(prompt_.shownMessages(), (QStringList{QString::fromUtf8(kResumeQuestion),
                                                       QString::fromUtf8(kGiveUpQuestion),
                                                       QString::fromUtf8(kWriteCompanyName)}));
    }

    void titlesFromTheSettings_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("absent") << false << ""
                                << "某某公司现场抽奖仪式";
        // An empty value is a choice and stays empty; the default title stands in for a missing
        // key only.
        QTest::newRow("present but empty") << true << ""
                                           << "";
        QTest::newRow("present") << true << "年会"
                                 << "年会";
    }
    void titlesFromTheSettings() {
        QFETCH(bool, stored);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        RunDirectory run;
        run.prepare();
        if (stored) {
            run.setSetting("zbt", "zbt", value);
            run.setSetting("zbt", "fbt", value);
        }
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QCOMPARE(stage->controls().mainTitle->text(), shown);
        QCOMPARE(stage->controls().subtitle->text(), shown);
    }

    void enciphcredSettingsAreReadable() {
        RunDirectory run;
        run.prepare();
        run.setSetting("zbt", "zbt", QStringLiteral("密文里的标题"));
        // The settings are first written plain, then the whole file is replaced by its enciphered
        // bytes before the stage exists. The title can then reach the stage only by way of
        // deciphering.
        const std::string plain = platform::readFile(run.file("peizhi.a")).value();
        run.writeBytes("peizhi.a", settings::encipherSettings(plain, settings::cipherPassPhrase()));
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QCOMPARE(stage->controls().mainTitle->text(), QStringLiteral("密文里的标题"));
        QCOMPARE(run.setting("zbt", "界面大小"), QStringLiteral("全屏"));
    }

    void settingsFillThePanelAndTheStage() {
        RunDirectory run;
        run.prepare();
        run.setSetting("zbt", "特等奖", QStringLiteral("笔记本"));
        // A level with an empty name stays in the panel as an empty field but is left out of the
        // level box, which is why the box below holds two entries for 特等奖 and 二等奖.
        run.setSetting("zbt", "一等奖", QString());
        run.setSetting("zbt", "二等奖", QStringLiteral("手机"));
        run.setSetting("zbt", "特等奖人数", QStringLiteral("3"));
        run.setSetting("zbt", "列1", QStringLiteral("2"));
        run.setSetting("zbt", "滚动速度", QStringLiteral("50"));
        run.setSetting("zbt", "屏蔽左", QStringLiteral("2"));
        run.setSetting("zbt", "屏蔽启用", QStringLiteral("真"));
        // In a stored text a plus sign stands for a space, and the word null for an empty text, as
        // the checks of drawnWord and winnerPrefix below show.
        run.setSetting("zbt", "已抽取", QStringLiteral("共+抽出"));
        run.setSetting("zbt", "中奖提示", QStringLiteral("null"));
        run.setSetting("zbt", "奖品图片宽", QStringLiteral("300"));
        run.setSetting("zbt", "奖品图片高", QStringLiteral("200"));
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        // Built when first used, the panel shows the settings as read at the start.
        QVERIFY(stage->findChild<QWidget*>(QStringLiteral("外形框1")) == nullptr);
        // This first call of panel() builds the panel, so the check that it does not exist yet has
        // to come before it.
        const operator_ui::SettingsPanel& p = stage->panel();
        QCOMPARE(p.name[0]->text(), QStringLiteral("笔记本"));
        QCOMPARE(p.name[1]->text(), QString());
        QCOMPARE(p.name[7]->text(), QString());
        QCOMPARE(p.quota[0]->text(), QStringLiteral("3"));
        QCOMPARE(p.columns[0]->text(), QStringLiteral("2"));
        QCOMPARE(p.perDraw[0]->text(), QStringLiteral("1"));
        QCOMPARE(p.scrollSpeed->text(), QStringLiteral("50"));
        QCOMPARE(stage->session().scrollPeriodMs, 50);
        QCOMPARE(p.maskFrom->text(), QStringLiteral("2"));
        QCOMPARE(p.maskTo->text(), QStringLiteral("7"));
        QVERIFY(p.maskEnabled->isChecked());
        QCOMPARE(p.drawnWord->text(), QStringLiteral("共 抽出"));
        QCOMPARE(p.winnerPrefix->text(), QString());
        QCOMPARE(p.levelPrompt->text(), QStringLiteral("选择奖项等级："));
        QCOMPARE(stage->controls().levelLabel->text(), QStringLiteral("选择奖项等级："));
        QCOMPARE(stage->controls().picture->size(), QSize(300, 200));
        // The stage has not been shown, so isVisible() would be false for any of its controls.
        // isHidden() asks about the frame itself.
        QVERIFY(p.frame->isHidden());
        QVERIFY(!p.save->isEnabled());

        QComboBox* box = stage->controls().levelBox;
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("笔记本"));
        QCOMPARE(box->itemText(1), QStringLiteral("手机"));
        // Filling the box must not select its first entry: the operator has to choose a level
        // before a draw.
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->currentText(), QString());
    }

    void settingsNotNumbersDoNoHarm() {
        RunDirectory run;
        run.prepare();
        run.setSetting("zbt", "滚动速度", QStringLiteral("fast"));
        run.setSetting("zbt", "奖品图片宽", QStringLiteral("wide"));
        run.setSetting("zbt", "奖品图片高", QStringLiteral("-30"));
        run.setSetting("zbt", "特等奖人数", QStringLiteral("abc"));
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        // Text that is no number gives 0, and the negative height ends at 0 as well. The panel
        // still shows abc as stored, so the operator can see and correct it.
        QCOMPARE(stage->session().scrollPeriodMs, 0);
        QCOMPARE(stage->controls().picture->size(), QSize(0, 0));
        QCOMPARE(stage->panel().quota[0]->text(), QStringLiteral("abc"));
    }

    void typedValuesReachTheSessionAtOnce() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        const operator_ui::SettingsPanel& p = stage->panel();
        // A full-width 1 and a plain 2: the session keeps the characters as typed, without turning
        // them into a number or into plain digits.
        typeText(p.quota[2], QStringLiteral("１2"));
        QCOMPARE(toolkit::fromGbk(stage->session().levels[2].quota), QStringLiteral("１2"));
        p.name[4]->clear();
        typeText(p.name[4], QStringLiteral("纪念奖"));
        QCOMPARE(toolkit::fromGbk(stage->session().levels[4].name), QStringLiteral("纪念奖"));
        QTest::keyClicks(p.maskText, QStringLiteral("#"));
        // The click adds to the text already in the field, so the four stars are the value the
        // field had at the start.
        QCOMPARE(stage->session().options.maskText, std::string("****#"));
        p.allowRepeats->click();
        QVERIFY(stage->session().options.allowRepeats);
        // Part of a level's name, not an entry of the list: the session follows the text in the
        // box, not a selection.
        typeText(stage->controls().levelBox->lineEdit(), QStringLiteral("特等"));
        QCOMPARE(toolkit::fromGbk(stage->session().levelBoxText), QStringLiteral("特等"));
    }

    void hotkeysReachTheStage() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QSignalSpy results(stage.get(), &stage::StageWindow::resultsToggleRequested);
        QWidget* corner = stage->controls().cornerSwitch;
        QCOMPARE(corner->geometry(), QRect(0, 0, 40, 40));
        stage->hotkeyPressed(platform::Hotkey::CtrlShiftK);
        QVERIFY(!corner->isHidden());
        stage->hotkeyPressed(platform::Hotkey::CtrlShiftL);
        QVERIFY(corner->isHidden());
        // F1 opens the modal results window; it is closed again as soon as it is up.
        const auto closeResultsWindowWhenOpen = [] {
            QTimer::singleShot(0, [] {
                if (QWidget* window = QApplication::activeModalWidget()) {
                    window->close();
                }
            });
        };
        // Has to be set before the key. The results window blocks hotkeyPressed() until it is
        // closed, and the timer fires inside that window's own event loop; set afterwards, it
        // would come too late and the test would hang.
        closeResultsWindowWhenOpen();
        stage->hotkeyPressed(platform::Hotkey::F1);
        QCOMPARE(results.count(), 1);

        // Without X11 the hotkeys are the application's shortcuts.
        stage->show();
        // Shortcuts go to the active window, so keys sent before this would be lost.
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        QTest::keyClick(stage.get(), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
        // The corner switch was hidden by the last hotkey call above, so that it is back can only
        // come from the key.
        QVERIFY(!corner->isHidden());
        closeResultsWindowWhenOpen();
        QTest::keyClick(stage.get(), Qt::Key_F1);
        QCOMPARE(results.count(), 2);
    }

    void readyStageState() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        stage->show();
        QVERIFY(QTest::qWaitForWindowActive(stage.get()));
        // A widget has focus only in the active window, hence the wait before this check.
        QVERIFY(stage->controls().start->hasFocus());
        QVERIFY(!stage->session().rolling);
        QCOMPARE(stage->windowTitle(), QStringLiteral("QuorvaneVer5.5"));
        QCOMPARE(stage->objectName(), QStringLiteral("窗口_抽奖"));
        // An empty region contains no point, so the next check would also pass for a button
        // without a mask. This one makes sure that there is a mask, and the next that it leaves
        // out the corner.
        QVERIFY(!stage->controls().start->mask().isEmpty());
        QVERIFY(!stage->controls().start->mask().contains(QPoint(0, 0)));
    }

  private:
    // A member, so that it outlives the stages, which are local to the tests and ask it their
    // questions.
    test_support::ScriptedPrompt prompt_;
};

// Makes the QApplication that the widgets need and runs the private slots. The moc file is
// included after it because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(StartUpTest)
#include "startup_test.moc"
