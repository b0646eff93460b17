// The draw controls of the stage: the level choice with its picture, name and progress, the
// Space key and a clicker's PageDown and PageUp, and F1 with the results window.
#include "draw_fixture.h"
#include "platform/hotkeys/global_hotkeys.h"
#include "results/results_window.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QPlainTextEdit>
#include <QTimer>

using draw_test::chooseFromList;
using draw_test::RunDirectory;

namespace {

// Compared whole with one recorded prompt entry, so the text before the bar and the bar itself are
// part of the expectation. It is UTF-8 and goes through QString::fromUtf8 before the comparison.
const char* const kFinished = "信息：|没有本奖项或本奖项已经抽取完毕！";

// Eight entries of two characters each. The resume test marks the first five as drawn, which
// leaves three in the list.
const QStringList kEntries = {
    QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六"),
    QStringLiteral("孙七"), QStringLiteral("周八"), QStringLiteral("吴九"), QStringLiteral("郑十")};

// Label widths are reckoned in GBK bytes, not in characters: a Chinese character counts two, an
// ASCII digit or space one.
std::size_t gbkBytes(const QString& text) {
    return toolkit::toGbk(text).size();
}

} // namespace

// Each test fills its own RunDirectory, starts a stage on it with startStage, drives the controls
// and then compares widgets, session and recorded messages. The run directory is declared before
// the stage, so the stage is destroyed first. Answers are queued before the step that asks for
// them, because the question is put and answered inside that step.
class DrawControlsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before every test function and every data row, so neither queued answers
    // nor recorded messages carry over into the next one.
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    // After a resume with five winners of 一等奖, choosing it continues at the sixth.
    void choosingALevelWithWinnersShowsItsProgress() {
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kEntries);
        // One entry per line, the last one also ended by CR LF: the same form the stage itself
        // writes after a draw.
        run.writeText("进度.a",
                      kEntries.mid(0, 5).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        // The counters are numbered from 1, so 计数2 belongs to 一等奖, which is levels[1] in the
        // session.
        run.setSetting("jindu", "计数2", QStringLiteral("5"));
        prompt_.queueAnswer(core::Answer::Yes); // resume
        auto stage = draw_test::startStage(run, prompt_);
        QVERIFY(stage);
        const stage::StageControls& c = stage->controls();

        chooseFromList(c.levelBox, QStringLiteral("一等奖"));
        // Five winners are recorded, so the next one drawn is number 5 + 1 = 6.
        QCOMPARE(stage->session().nextOrdinal, 6);
        // The limit lies one past the quota: ten places give 11, and ordinals 1 to 10 can be
        // drawn.
        QCOMPARE(stage->session().limitOrdinal, 11);
        const QString progress = QStringLiteral("一等奖 已抽取5名");
        QCOMPARE(c.progress->text(), progress);
        // Eleven pixels per GBK byte. The text has seven Chinese characters (14 bytes), a space
        // and the digit 5, hence 16 bytes and 176 pixels.
        QCOMPARE(c.progress->width(), int(11 * gbkBytes(progress)));
        QCOMPARE(c.progress->width(), 11 * 16);
        QCOMPARE(c.prizeName->text(), QStringLiteral("一等奖"));
        // Choosing from the list moves the focus from the level box to Start.
        QCOMPARE(stage->focusWidget(), c.start);

        // A level without winners starts at 1 and leaves the progress label as it was.
        draw_test::typeIntoLevelBox(*stage, QStringLiteral("二等奖"));
        // The session holds the level text in GBK, so the expected text is converted before
        // comparing.
        QCOMPARE(stage->session().levelBoxText, toolkit::toGbk(QStringLiteral("二等奖")));
        QCOMPARE(stage->session().nextOrdinal, 1);
        QCOMPARE(stage->session().limitOrdinal, 3);
        QCOMPARE(c.progress->text(), progress);
        QCOMPARE(c.progress->width(), 11 * 16);
        QCOMPARE(prompt_.shownMessages().size(), 1); // the resume question only
    }

    // Typed text naming no level keeps the picture of the level chosen before, and the limit.
    void typedTextNamingNoLevelKeepsThePicture() {
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kEntries);
        platform::makeDirectory(run.file("奖品图片"));
        // Pictures are numbered by the level's place counting from 1: 2.jpg is for 一等奖, and 二等奖
        // and the free text used below have none.
        run.writeBytes("奖品图片/2.jpg", draw_test::jpegBytes(Qt::red).toStdString());
        auto stage = draw_test::startStage(run, prompt_);
        QVERIFY(stage);
        const stage::StageControls& c = stage->controls();

        draw_test::typeIntoLevelBox(*stage, QStringLiteral("一等奖"));
        QVERIFY(c.picture->hasPicture());
        QVERIFY(c.picture->isVisible());
        QVERIFY(c.prizeName->isVisible());
        // The cache key stays equal only while the very same image data is held. Loading the file
        // again would give another key, so this also shows that the picture was not reloaded.
        const qint64 picture = c.picture->picture().cacheKey();

        draw_test::typeIntoLevelBox(*stage, QStringLiteral("三等奖以外"));
        // The prize name follows the typed text even though no level has that name.
        QCOMPARE(c.prizeName->text(), QStringLiteral("三等奖以外"));
        QCOMPARE(c.picture->picture().cacheKey(), picture);
        QVERIFY(c.picture->isVisible());
        QVERIFY(c.prizeName->isVisible());
        QCOMPARE(stage->session().nextOrdinal, 1);
        // 11 is still the limit of 一等奖 (ten places plus one), taken over from the level chosen
        // before.
        QCOMPARE(stage->session().limitOrdinal, 11);
        QVERIFY(prompt_.shownMessages().isEmpty());
    }

    // The level's picture decides whether picture box and prize name are shown.
    void thePrizePictureShowsOrHidesBoth_data() {
        QTest::addColumn<QByteArray>("bytes");
        // A missing file and an empty file both come with empty bytes; this column tells the two
        // rows apart.
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picture") << draw_test::jpegBytes(Qt::blue) << true << true;
        QTest::newRow("missing") << QByteArray() << false << false;
        // A file that exists but cannot be decoded must have the same effect as no file at all.
        QTest::newRow("not a picture") << QByteArray("no picture here") << true << false;
        QTest::newRow("empty file") << QByteArray() << true << false;
    }
    void thePrizePictureShowsOrHidesBoth() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fileThere);
        QFETCH(bool, shown);
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kEntries);
        platform::makeDirectory(run.file("奖品图片"));
        // Level 2 first shows a picture, so that hiding is seen as a change.
        run.writeBytes("奖品图片/2.jpg", draw_test::jpegBytes(Qt::red).toStdString());
        // 3.jpg is the picture of 二等奖, the third level. Without it the second choice below finds
        // nothing to load.
        if (fileThere) {
            run.writeBytes("奖品图片/3.jpg", bytes.toStdString());
        }
        auto stage = draw_test::startStage(run, prompt_);
        QVERIFY(stage);
        const stage::StageControls& c = stage->controls();
        draw_test::typeIntoLevelBox(*stage, QStringLiteral("一等奖"));
        QVERIFY(c.picture->isVisible());

        draw_test::typeIntoLevelBox(*stage, QStringLiteral("二等奖"));
        // The name is set in every row, also where the label ends up hidden.
        QCOMPARE(c.prizeName->text(), QStringLiteral("二等奖"));
        QCOMPARE(c.picture->hasPicture(), shown);
        QCOMPARE(c.picture->isVisible(), shown);
        QCOMPARE(c.prizeName->isVisible(), shown);
    }

    // A finished level is refused with its message; nothing of the stage changes.
    void aFinishedLevelIsRefused() {
        // 特等奖 has a quota of 0, so it counts as finished although nobody has won it.
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kEntries);
        auto stage = draw_test::startStage(run, prompt_);
        QVERIFY(stage);
        const stage::StageControls& c = stage->controls();
        draw_test::typeIntoLevelBox(*stage, QStringLiteral("二等奖"));
        // Choosing 二等奖 has set the ordinal to 1. The 2 put here by hand would fall back to 1 if
        // the refused choice restarted a level, so the later check can notice it.
        stage->session().nextOrdinal = 2;
        c.winners->setText(QStringLiteral("李四"));
        c.winners->show();

        // Queued first, since the message comes up and is answered while chooseFromList is still
        // running.
        prompt_.queueAnswer(core::Answer::Ok);
        chooseFromList(c.levelBox, QStringLiteral("特等奖"));
        QCOMPARE(prompt_.shownMessages(), QStringList{QString::fromUtf8(kFinished)});
        QCOMPARE(stage->session().nextOrdinal, 2);
        // 3 belongs to 二等奖 (two places plus one); 特等奖 with no places would have given another
        // limit.
        QCOMPARE(stage->session().limitOrdinal, 3);
        QCOMPARE(c.prizeName->text(), QStringLiteral("二等奖"));
        QVERIFY(c.winners->isVisible());
    }

    // Space issues Start from the window, its buttons and the level box while the settings
    // panel is hidden, and nothing while it is shown.
    void spaceStartsWhileThePanelIsHidden_data() {
        // The target is streamed as a C string, which Qt Test stores as a QString and so matches
        // the column type.
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("panelShown");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("starts");
        // Three targets with the panel hidden and shown give six rows; the repeat row below is the
        // seventh.
        for (const char* target : {"window", "start", "levelBox"}) {
            QTest::addRow("%s, panel hidden", target) << target << false << false << true;
            QTest::addRow("%s, panel shown", target) << target << true << false << false;
        }
        // A key held down sends repeated presses. They must not issue Start, or a Space held too
        // long would run into further commands.
        QTest::newRow("start, held key repeating") << "start" << false << true << false;
    }
    void spaceStartsWhileThePanelIsHidden() {
        QFETCH(QString, target);
        QFETCH(bool, panelShown);
        QFETCH(bool, repeat);
        QFETCH(bool, starts);
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kEntries);
        auto stage = draw_test::startStage(run, prompt_);
        QVERIFY(stage);
        const stage::StageControls& c = stage->controls();
        draw_test::typeIntoLevelBox(*stage, QStringLiteral("一等奖"));
        // The frame's visibility alone is varied here; it decides whether Space may act.
        stage->panel().frame->setVisible(panelShown);

        // The casts give the branches a common pointer type. For the level box the events go to
        // its line edit, the widget that would otherwise type the space.
        QWidget* receiver = target == QLatin1String("window")  ? stage.get()
                            : target == QLatin1String("start") ? static_cast<QWidget*>(c.start)
                                                               : c.levelBox->lineEdit();
        // Built by hand because QTest::keyClick has no argument for the auto-repeat flag. The text
        // " " is what the line edit would insert if the key were not taken before it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                        repeat);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "),
                          repeat);
        // sendEvent delivers at once and to this very widget, whatever has the focus, so the state
        // can be checked right after the two calls.
        QApplication::sendEvent(receiver, &press);
        QApplication::sendEvent(receiver, &release);

        QCOMPARE(stage->draw().cycle().state(),
                 starts ? core::CycleState::Rolling : core::CycleState::Idle);
        QCOMPARE(stage->session().rolling, starts);
        QCOMPARE(c.stop->isVisible(), starts);
        QVERIFY(prompt_.shownMessages().isEmpty());
        if (target == QLatin1String("levelBox") && !panelShown) {
            QCOMPARE(c.levelBox->currentText(), QStringLiteral("一等奖")); // no space typed
        }
        if (starts) {
            // A second Space while rolling stops the cycle, which then draws one winner.
            QApplication::sendEvent(c.stop, &press);
            QApplication::sendEvent(c.stop, &release);
            // Rolling ends with the key itself, while the draw that follows takes time and has to
            // be waited for.
            QVERIFY(!stage->session().rolling);
            QVERIFY(draw_test::waitUntilSettled(*stage));
            // One winner per press moves the ordinal from 1 to 2.
            QCOMPARE(stage->session().nextOrdinal, 2);
        }
    }

    // A presenter's clicker: PageDown and PageUp act as Space does, also in the level box,
    // which keeps the chosen level (a combo box would step to the next or previous one).
    void clickerKeysActAsSpace_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("panelShown");
        // Two keys, four targets and two panel states make sixteen rows.
        for (const auto& [key, name] :
             {std::pair{Qt::Key_PageDown, "PageDown"}, std::pair{Qt::Key_PageUp, "PageUp"}}) {
            // Here levelBox is the combo box itself and levelText its line edit. Both are tried
            // because either can receive the key, and the combo box has a paging behaviour of its
            // own.
            for (const char* target : {"window", "start", "levelBox", "levelText"}) {
                QTest::addRow("%s in %s, panel hidden", name, target)
                    << int(key) << target << false;
                QTest::addRow("%s in %s, panel shown", name, target) << int(key) << target << true;
            }
        }
    }
    void clickerKeysActAsSpace() {
        QFETCH(int, key);
        QFETCH(QString, target);
        QFETCH(bool, panelShown);
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kEntries);
        auto stage = draw_test::startStage(run, prompt_);
        QVERIFY(stage);
        const stage::StageControls& c = stage->controls();
        chooseFromList(c.levelBox, QStringLiteral("一等奖"));
        QCOMPARE(c.levelBox->currentIndex(), 1); // between 特等奖 and 二等奖: both keys could move
        stage->panel().frame->setVisible(panelShown);

        QWidget* receiver = target == QLatin1String("window")  ? stage.get()
                            : target == QLatin1String("start") ? static_cast<QWidget*>(c.start)
                            : target == QLatin1String("levelBox")
                                ? static_cast<QWidget*>(c.levelBox)
                                : c.levelBox->lineEdit();
        // Used for both presses. Text, index and session are compared separately, since a step in
        // the list could change one without the others.
        const auto press = [&](QWidget* to) {
            QTest::keyClick(to, Qt::Key(key));
            QCOMPARE(c.levelBox->currentText(), QStringLiteral("一等奖"));
            QCOMPARE(c.levelBox->currentIndex(), 1);
            QCOMPARE(toolkit::fromGbk(stage->session().levelBoxText), QStringLiteral("一等奖"));
        };
        press(receiver);
        QCOMPARE(stage->session().rolling, !panelShown);
        QCOMPARE(stage->draw().cycle().state(),
                 panelShown ? core::CycleState::Idle : core::CycleState::Rolling);
        QVERIFY(prompt_.shownMessages().isEmpty());
        // Start is hidden while the entries roll, so the row that pressed on Start goes on with
        // Stop; the other targets stay the same.
        if (!panelShown) {
            // Pressed again while the entries scroll: Stop, and one winner of 一等奖.
            press(receiver == c.start ? static_cast<QWidget*>(c.stop) : receiver);
            QVERIFY(!stage->session().rolling);
            QVERIFY(draw_test::waitUntilSettled(*stage));
            // levels[1] is 一等奖, with a single winner from this one cycle.
            QCOMPARE(stage->session().levels[1].drawnCount, 1);
            // Which entry wins is random, so only the end of the line with the level name is
            // compared.
            QVERIFY(draw_test::fileText(run, "抽奖结果.txt")
                        .endsWith(QStringLiteral("  ------  一等奖\r\n")));
        }
    }

    // F1 opens the results window modally and closes it again.
    void f1TogglesTheResultsWindow() {
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kEntries);
        auto stage = draw_test::startStage(run, prompt_);
        QVERIFY(stage);
        stage->session().results = toolkit::toGbk(QStringLiteral("李四  ------  一等奖\r\n"));

        QString seen;
        bool shownWhileOpen = false;
        // Scheduled before the window opens: the F1 below returns only when the modal window is
        // closed, and this timer fires inside the window's own event loop. The second F1 sent from
        // here is what lets the first call return.
        QTimer::singleShot(0, stage.get(), [&] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                seen = window->objectName();
            }
            shownWhileOpen = stage->session().resultsShown;
            stage->hotkeyPressed(platform::Hotkey::F1);
        });
        stage->hotkeyPressed(platform::Hotkey::F1);
        QCOMPARE(seen, QStringLiteral("窗口_结果"));
        QVERIFY(shownWhileOpen);
        // The flag was set while the window was open and has to be cleared again, since the same
        // key both opens and closes.
        QVERIFY(!stage->session().resultsShown);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // With masking on, the hall sees the results masked as the stage masked them, in whole
    // characters; the results text itself keeps the entries.
    void theResultsWindowMasksAsTheStageDoes() {
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kEntries);
        auto stage = draw_test::startStage(run, prompt_);
        QVERIFY(stage);
        core::DrawOptions& options = stage->session().options;
        options.maskEnabled = true;
        // Positions are GBK bytes counted from 1. Byte 2 is the second half of 李, so the whole
        // character is masked and 李四 becomes *四.
        options.maskFrom = "2";
        options.maskTo = "2";
        options.maskText = "*";
        const std::string results = toolkit::toGbk(QStringLiteral("李四  ------  一等奖\r\n"));
        stage->session().results = results;

        QString shown;
        // showResultsWindow blocks as F1 does, so the text is read from within the open window.
        QTimer::singleShot(0, stage.get(), [&] {
            if (QWidget* window = QApplication::activeModalWidget()) {
                if (auto* list = window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"))) {
                    shown = list->toPlainText();
                }
                // Ends the modal loop; without it showResultsWindow below would not return.
                qobject_cast<QDialog*>(window)->reject();
            }
        });
        stage->draw().showResultsWindow();
        // The text widget hands its lines back with a bare line feed, so the CR LF of the results
        // appears here as one character.
        QCOMPARE(shown, QStringLiteral("*四  ------  一等奖\n"));
        // Masking works on what is displayed only: the session's text must stay equal byte for
        // byte.
        QCOMPARE(stage->session().results, results);
    }

    // Closed by other means, or by the F1 key reaching the window itself.
    void closingTheResultsWindowClearsTheFlag_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("double click") << false;
        QTest::newRow("F1 key in the window") << true;
    }
    void closingTheResultsWindowClearsTheFlag() {
        QFETCH(bool, byKey);
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kEntries);
        auto stage = draw_test::startStage(run, prompt_);
        QVERIFY(stage);

        bool opened = false;
        bool closed = false;
        QTimer::singleShot(0, stage.get(), [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Both must hold at the same moment: a modal window is up and the session knows about
            // it. If no window came up, this stays false and the check after the call fails.
            opened = window != nullptr && stage->session().resultsShown;
            if (window == nullptr) {
                return;
            }
            if (byKey) {
                // The key goes to the active window, as the X server delivers it.
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window));
                QTest::keyClick(window, Qt::Key_F1);
            } else {
                // The point lies close to the window's top left corner.
                QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
            }
            // Read inside the timer, before the blocking call has returned, to show that the key
            // or the double click closed the window and not the fallback below.
            closed = !window->isVisible();
            if (!closed) {
                window->reject(); // do not leave the test waiting on the window
            }
        });
        stage->draw().showResultsWindow();
        QVERIFY(opened);
        QVERIFY(closed);
        QVERIFY(!stage->session().resultsShown);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

  private:
    // Handed to each stage by reference. The tests queue answers in it beforehand and read the
    // shown messages from it afterwards; as a member it outlives the stages, which are local to
    // the tests.
    test_support::ScriptedPrompt prompt_;
};

// The moc output is included after it because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(DrawControlsTest)
#include "draw_controls_test.moc"
