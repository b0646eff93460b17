// Whole draw cycles on the stage through its buttons: scroll frames, Stop, the winners on the
// labels, the record files, the fireworks, the auto-stop timer, the frame log, and the
// scrolling standing still under menus and modal windows.
#include "draw_fixture.h"
#include "stage/effects/fireworks_window.h"
#include "stage/qt_stage.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QApplication>
#include <QDialog>
#include <QMap>
#include <QMenu>
#include <QRegularExpression>

using core::CycleState;
using draw_test::RunDirectory;
using toolkit::QtPrompt;

namespace {

// Eleven ASCII digits each, so a byte position equals a character position when masking. Three
// entries leave two in the pool after one draw.
const QStringList kPhones = {QStringLiteral("13812345678"), QStringLiteral("13987654321"),
                             QStringLiteral("13700001111")};

// Gives nullptr when the start-up does not end in Ready, so callers check the result before using
// it. The level is typed, not picked from the list.
std::unique_ptr<stage::StageWindow>
stageOnLevel(const RunDirectory& run, const toolkit::QtPrompt& prompt, const QString& level) {
    auto stage = draw_test::startStage(run, prompt);
    if (stage) {
        draw_test::typeIntoLevelBox(*stage, level);
    }
    return stage;
}

// Hits the button's centre. The click is handled before the call returns, so the tests check the
// new state on the next line.
void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Rolls until a few frames have been shown.
bool rollSomeFrames(stage::StageWindow& stage, long frames = 3) {
    // The number is a total and not an increment: with ten frames shown, asking for 12 waits for
    // two more. The 30 seconds are only an upper bound.
    return QTest::qWaitFor([&] { return stage.draw().cycle().framesShown() >= frames; }, 30000);
}

// The height expected for one entry. Multiplying before dividing keeps it in whole numbers: 28
// points give 504 / 10 = 50 pixels. A font with a larger line spacing takes that instead.
int winnersLine(const QWidget& winners) {
    return std::max(winners.font().pointSize() * 18 / 10,
                    QFontMetrics(winners.font()).lineSpacing());
}

// A text ended by CR LF splits into one empty piece too many, which is dropped: "a\r\nb\r\n" gives
// a and b. Empty text gives an empty list, so size() counts the entries.
QStringList lines(const QString& text) {
    QStringList result = text.split(QStringLiteral("\r\n"));
    if (!result.isEmpty() && result.last().isEmpty()) {
        result.removeLast();
    }
    return result;
}

} // namespace

// Each test writes its settings and list first, brings the stage to a level and then clicks Start
// and Stop. Stop ends the rolling at once but the draw goes on, so the tests wait with
// waitUntilSettled before reading labels or files. Winners are random: what the labels must show
// is worked out from the results file, or only checked against the list.
class DrawStageTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before each test and each data row, so that every one begins with no queued answers and
    // no recorded messages.
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    // Start and Stop by their buttons: the frames roll, the winner is drawn, shown and written.
    void aCycleThroughTheButtons() {
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kPhones);
        auto stage = stageOnLevel(run, prompt_, QStringLiteral("一等奖"));
        QVERIFY(stage);
        const stage::StageControls& c = stage->controls();
        // A colour picked to stand out: the progress and level labels are compared with it after
        // the draw, which shows that they take the subtitle's colour.
        c.subtitle->setTextColour(QColor(10, 200, 30));

        click(c.start);
        QCOMPARE(stage->draw().cycle().state(), CycleState::Rolling);
        QVERIFY(!c.start->isVisible());
        QVERIFY(c.stop->isVisible());
        // The focus follows the visible button, to Stop here and back to Start after the draw.
        QCOMPARE(stage->focusWidget(), c.stop);
        // The winners label has room for one entry: floor(28 × 1.8) pixels, or the face's
        // line spacing when that is more.
        QCOMPARE(c.winners->height(), winnersLine(*c.winners));
        QVERIFY(rollSomeFrames(*stage));
        QVERIFY(c.winners->isVisible());
        // A frame shows a single entry; trimmed() takes off the line break that may stand around
        // it.
        QVERIFY(kPhones.contains(c.winners->text().trimmed()));
        // The audience sees the press's number while it rolls, in the stage's corner.
        auto* mark = stage->findChild<toolkit::TransparentLabel*>(QStringLiteral("标签_校验码"));
        QVERIFY(mark != nullptr && mark->isVisible());
        // Only the number appears while rolling. The code is added to the same label after the
        // draw, as the last check of this test expects.
        QCOMPARE(mark->text(), QStringLiteral("第 1 批"));
        const QRect corner = mark->geometry();
        QVERIFY(stage->rect().contains(corner));
        // isVisible() alone does not show that the label is really painted. The corner is grabbed
        // with the mark and without it, and the two images have to differ.
        const QImage shown = stage->grab(corner).toImage();
        mark->hide();
        const QImage hidden = stage->grab(corner).toImage();
        mark->show();
        QVERIFY(shown != hidden);

        click(c.stop);
        QVERIFY(!stage->session().rolling);
        QVERIFY(c.start->isVisible());
        QVERIFY(!c.stop->isVisible());
        QVERIFY(draw_test::waitUntilSettled(*stage));
        // Idle and not Celebrating, because writeLevels turns the effects off.
        QCOMPARE(stage->draw().cycle().state(), CycleState::Idle);

        const QStringList results = lines(draw_test::fileText(run, "抽奖结果.txt"));
        QCOMPARE(results.size(), 1);
        // The line reads entry, separator, level. The field before the separator is the winner,
        // which the checks below then look for in the other places.
        const QString winner = results[0].section(QStringLiteral("  ------  "), 0, 0);
        QVERIFY(kPhones.contains(winner));
        QCOMPARE(results[0], winner + QStringLiteral("  ------  一等奖"));
        QCOMPARE(draw_test::fileText(run, "进度.a"), winner + QStringLiteral("\r\n"));
        // Counter 2 is that of 一等奖, the second level.
        QCOMPARE(run.setting("jindu", "计数2"), QStringLiteral("1"));
        // Three phones less the one drawn: a winner leaves the pool.
        QCOMPARE(stage->session().pool.count(), std::size_t(2));

        QCOMPARE(c.winners->text(), winner + QStringLiteral("\r\n"));
        QCOMPARE(c.congrats->text(), QStringLiteral("恭喜：一等奖"));
        QVERIFY(c.congrats->isVisible());
        const QString progress = QStringLiteral("一等奖已抽取1名");
        QCOMPARE(c.progress->text(), progress);
        // Eleven pixels per GBK byte: seven Chinese characters and one digit are 15 bytes, so 165
        // pixels. This text has no space after the level name, unlike the one shown when a level
        // is chosen.
        QCOMPARE(c.progress->width(), 11 * 15);
        QCOMPARE(c.progress->textColour(), QColor(10, 200, 30));
        QCOMPARE(c.levelLabel->textColour(), QColor(10, 200, 30));
        QCOMPARE(stage->focusWidget(), c.start);
        QVERIFY(prompt_.shownMessages().isEmpty());
        // Then the press's code, all sixteen digits.
        QVERIFY(QRegularExpression(
                    QStringLiteral(
                        "^第 1 批 · 校验码 [0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}$"))
                    .match(mark->text())
                    .hasMatch());
    }

    // Masking shows the winners masked on the stage; the files keep them whole.
    void maskedOnTheStageWholeInTheFiles() {
        RunDirectory run;
        draw_test::writeLevels(run);
        run.setSetting("zbt", "屏蔽启用", QStringLiteral("真"));
        // Two winners in the batch's own layout, not 大奖特写's.
        run.setSetting("zbt", "大奖特写", QStringLiteral("假"));
        draw_test::writeList(run, kPhones);
        auto stage = stageOnLevel(run, prompt_, QStringLiteral("一等奖"));
        QVERIFY(stage);
        // Set in the session after the start-up, as text like the settings. levels[1] is 一等奖, the
        // level already chosen.
        stage->session().levels[1].perDraw = "2";
        stage->session().levels[1].columns = "2";
        const stage::StageControls& c = stage->controls();

        click(c.start);
        QVERIFY(rollSomeFrames(*stage));
        // Scroll frames show the entries unmasked.
        QVERIFY(!c.winners->text().contains(QLatin1Char('*')));
        click(c.stop);
        QVERIFY(draw_test::waitUntilSettled(*stage));

        const QStringList results = lines(draw_test::fileText(run, "抽奖结果.txt"));
        QCOMPARE(results.size(), 2);
        // The expected text is rebuilt from the results file, which also fixes the order: the
        // label must list the winners as the file does.
        QStringList masked;
        for (const QString& line : results) {
            const QString winner = line.section(QStringLiteral("  ------  "), 0, 0);
            QVERIFY(kPhones.contains(winner));
            // Positions 4 to 7 are covered by four stars: 13812345678 becomes 138****5678.
            masked << winner.left(3) + QStringLiteral("****") + winner.mid(7);
        }
        // Two columns put both winners into one row, four spaces apart, with a single line break
        // at the end.
        QCOMPARE(c.winners->text(), masked.join(QStringLiteral("    ")) + QStringLiteral("\r\n"));
        // The height is reckoned by winners and not by rows: the two share one row but still get
        // two lines.
        QCOMPARE(c.winners->height(), 2 * winnersLine(*c.winners));
        const QStringList progress = lines(draw_test::fileText(run, "进度.a"));
        // The first eleven characters of a result line are the phone number; the progress file
        // holds them unmasked and in the same order.
        QCOMPARE(progress, QStringList({results[0].left(11), results[1].left(11)}));
    }

    // Masked bytes that cut Chinese characters mask them whole: no half character reaches the
    // hall as a replacement sign.
    void maskingCoversWholeCharacters() {
        // Bytes 4 to 7 are masked. In 供应链管理部, 应 takes bytes 3 and 4, 链 5 and 6, 管 7 and 8: the
        // range cuts 应 and 管, so all three characters go, and the four stars stand in their place.
        // 理 starts at byte 9 and stays.
        const QMap<QString, QString> shown = {
            {QStringLiteral("供应链管理部 邵欣浩"), QStringLiteral("供****理部 邵欣浩")},
            {QStringLiteral("市场营销部 吴晨"), QStringLiteral("市****部 吴晨")},
            {QStringLiteral("研发中心 张三"), QStringLiteral("研**** 张三")}};
        RunDirectory run;
        draw_test::writeLevels(run);
        run.setSetting("zbt", "屏蔽启用", QStringLiteral("真"));
        // Two winners in the batch's own layout, not 大奖特写's.
        run.setSetting("zbt", "大奖特写", QStringLiteral("假"));
        // The map's keys are the whole candidate list, so each possible winner has its expected
        // masked form.
        draw_test::writeList(run, shown.keys());
        auto stage = stageOnLevel(run, prompt_, QStringLiteral("一等奖"));
        QVERIFY(stage);
        stage->session().levels[1].perDraw = "2";
        // With one column every winner stands on a line of its own, each ended by CR LF.
        stage->session().levels[1].columns = "1";
        const stage::StageControls& c = stage->controls();
        click(c.start);
        QVERIFY(rollSomeFrames(*stage));
        click(c.stop);
        QVERIFY(draw_test::waitUntilSettled(*stage));

        const QStringList results = lines(draw_test::fileText(run, "抽奖结果.txt"));
        QCOMPARE(results.size(), 2);
        QString expected;
        for (const QString& line : results) {
            // A winner missing from the map would give an empty line here and fail the comparison
            // below.
            expected += shown.value(line.section(QStringLiteral("  ------  "), 0, 0)) +
                        QStringLiteral("\r\n");
        }
        QCOMPARE(c.winners->text(), expected);
        // The replacement character is what decoding half a GBK character would leave behind.
        QVERIFY(!c.winners->text().contains(QChar::ReplacementCharacter));
    }

    // A batch of six in one column stands whole in the winners label.
    void everyWinnerOfABatchFitsTheLabel() {
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, {QStringLiteral("张三"), QStringLiteral("李四"),
                                   QStringLiteral("王五"), QStringLiteral("赵六"),
                                   QStringLiteral("孙七"), QStringLiteral("周八"),
                                   QStringLiteral("吴九"), QStringLiteral("郑十")});
        auto stage = stageOnLevel(run, prompt_, QStringLiteral("一等奖"));
        QVERIFY(stage);
        // Six winners per press fit both the eight entries and the ten places of the level.
        stage->session().levels[1].perDraw = "6";
        const stage::StageControls& c = stage->controls();
        click(c.start);
        // Stop follows Start with no wait for frames, so the draw must also work for a very short
        // roll.
        click(c.stop);
        QVERIFY(draw_test::waitUntilSettled(*stage));
        QCOMPARE(lines(c.winners->text()).size(), 6);
        QCOMPARE(c.winners->height(), 6 * winnersLine(*c.winners));
        // Only a line feed counts as a break when the text is measured, so CR LF is reduced to it.
        // The later trimmed() drops the last break, which would otherwise add a seventh, empty
        // line to the height.
        QString shown = c.winners->text();
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QRect needed =
            QFontMetrics(c.winners->font())
                .boundingRect(c.winners->rect(), Qt::AlignTop | Qt::AlignHCenter, shown.trimmed());
        // The measured text must fit the label; on failure both heights are printed.
        QVERIFY2(
            needed.height() <= c.winners->height(),
            qPrintable(QStringLiteral("%1 > %2").arg(needed.height()).arg(c.winners->height())));
    }

    // The fireworks open after a cycle and the next Start closes them at once.
    void theNextStartClosesTheFireworks() {
        RunDirectory run;
        draw_test::writeLevels(run);
        // Has to come after writeLevels, which sets the same key to 真.
        run.setSetting("zbt", "禁用特效", QStringLiteral("假"));
        // Long enough that the fireworks cannot run out during the test, so their closing can only
        // come from Start.
        run.setSetting("zbt", "烟花时间", QStringLiteral("600"));
        draw_test::writeList(run, kPhones);
        auto stage = stageOnLevel(run, prompt_, QStringLiteral("一等奖"));
        QVERIFY(stage);
        const stage::StageControls& c = stage->controls();
        effects::FireworksWindow& fireworks = stage_test::fireworksWindow(*stage);

        click(c.start);
        QVERIFY(!fireworks.isOpen());
        click(c.stop);
        QVERIFY(draw_test::waitUntilSettled(*stage));
        // waitUntilSettled also accepts Celebrating, so the state is pinned down here.
        QCOMPARE(stage->draw().cycle().state(), CycleState::Celebrating);
        QVERIFY(fireworks.isOpen());
        // The window counts as open before it is shown on the screen, so its visibility is waited
        // for.
        QTRY_VERIFY_WITH_TIMEOUT(fireworks.isVisible(), 30000);
        QVERIFY(stage->draw().stageView().fireworksEndScheduled());

        click(c.start);
        // Checked straight after the click, without waiting: window and pending end must both be
        // gone when Start returns. A leftover end would otherwise fire into the new roll.
        QVERIFY(!fireworks.isOpen());
        QVERIFY(!fireworks.isVisible());
        QVERIFY(!stage->draw().stageView().fireworksEndScheduled());
        QCOMPARE(stage->draw().cycle().state(), CycleState::Rolling);
        QVERIFY(c.congrats->text().isEmpty());
        click(c.stop);
        QVERIFY(draw_test::waitUntilSettled(*stage));
        // One line from each of the two cycles: the draw cut short in its celebration has kept its
        // record.
        QCOMPARE(lines(draw_test::fileText(run, "抽奖结果.txt")).size(), 2);
    }

    // The fireworks close by themselves when their time has run out.
    void theFireworksEndOnTime() {
        RunDirectory run;
        draw_test::writeLevels(run);
        run.setSetting("zbt", "禁用特效", QStringLiteral("假"));
        // A very short time, so that the end comes from the timer while the test waits.
        run.setSetting("zbt", "烟花时间", QStringLiteral("0.05"));
        draw_test::writeList(run, kPhones);
        auto stage = stageOnLevel(run, prompt_, QStringLiteral("一等奖"));
        QVERIFY(stage);
        click(stage->controls().start);
        click(stage->controls().stop);
        // waitUntilSettled would not do here, since it already returns while the fireworks are
        // celebrating.
        QTRY_COMPARE_WITH_TIMEOUT(stage->draw().cycle().state(), CycleState::Idle, 30000);
        QVERIFY(!stage_test::fireworksWindow(*stage).isOpen());
    }

    // The auto-stop timer ends the rolling as the Stop button does.
    void theAutoStopTimerStopsTheCycle() {
        RunDirectory run;
        draw_test::writeLevels(run);
        // No test step clicks Stop in this case; only this time limit can end the rolling.
        run.setSetting("zbt", "自动停止", QStringLiteral("0.05"));
        draw_test::writeList(run, kPhones);
        auto stage = stageOnLevel(run, prompt_, QStringLiteral("一等奖"));
        QVERIFY(stage);
        click(stage->controls().start);
        QCOMPARE(stage->draw().cycle().state(), CycleState::Rolling);
        QTRY_COMPARE_WITH_TIMEOUT(stage->draw().cycle().state(), CycleState::Idle, 30000);
        // The same record as after a click on Stop: one winner, written once.
        QCOMPARE(lines(draw_test::fileText(run, "抽奖结果.txt")).size(), 1);
        QVERIFY(stage->controls().start->isVisible());
    }

    // Start without a level: a message, and nothing rolls. The empty text matches a level
    // that is not in use, and such a level counts as finished.
    void startWithoutALevelIsRefused_data() {
        // Decides which of two messages is due: whether the empty level text still finds a level
        // without a name.
        QTest::addColumn<bool>("allLevelsNamed");
        QTest::addColumn<QString>("message");
        QTest::newRow("levels not in use")
            << false << QStringLiteral("信息：|没有本奖项或本奖项已经抽取完毕！");
        QTest::newRow("all eight levels named")
            << true << QStringLiteral("信息提示|您没有选择任何奖项，请选择！");
    }
    void startWithoutALevelIsRefused() {
        QFETCH(bool, allLevelsNamed);
        QFETCH(QString, message);
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kPhones);
        auto stage = draw_test::startStage(run, prompt_);
        QVERIFY(stage);
        if (allLevelsNamed) {
            // Giving every level a name leaves none for the empty text to match. The distance from
            // the first element is the index, so the names run L0, L1 and so on.
            for (core::PrizeLevel& level : stage->session().levels) {
                level.name = "L" + std::to_string(&level - stage->session().levels.data());
            }
        }
        // The message is answered inside the click below, so the answer has to be there
        // beforehand.
        prompt_.queueAnswer(core::Answer::Ok);
        click(stage->controls().start);
        QCOMPARE(prompt_.shownMessages(), QStringList{message});
        QCOMPARE(stage->draw().cycle().state(), CycleState::Idle);
        QVERIFY(stage->controls().start->isVisible());
    }

    // The frame log: one monotonic time per scroll frame, written when the rolling ends.
    void theFrameLogHoldsEveryScrollFrame_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("written");
        QTest::newRow("on") << QStringLiteral("真") << true;
        QTest::newRow("off") << QStringLiteral("假") << false;
        // An empty value means that the setting is not written at all; the log must then stay off.
        QTest::newRow("absent") << QString() << false;
    }
    void theFrameLogHoldsEveryScrollFrame() {
        QFETCH(QString, value);
        QFETCH(bool, written);
        RunDirectory run;
        draw_test::writeLevels(run);
        if (!value.isEmpty()) {
            run.setSetting("zbt", "帧日志", value);
        }
        draw_test::writeList(run, kPhones);
        auto stage = stageOnLevel(run, prompt_, QStringLiteral("一等奖"));
        QVERIFY(stage);

        click(stage->controls().start);
        QVERIFY(rollSomeFrames(*stage, 5));
        click(stage->controls().stop);
        QVERIFY(draw_test::waitUntilSettled(*stage));
        // Looked for after the draw has settled, since the file is written when the rolling ends.
        QCOMPARE(platform::fileExists(run.file("帧日志.txt")), written);
        if (!written) {
            return;
        }
        const QStringList times = lines(draw_test::fileText(run, "帧日志.txt"));
        // One line per frame, none missing and none doubled.
        QCOMPARE(long(times.size()), stage->draw().cycle().framesShown());
        // Starting from 0 makes the first time positive; after that each must be greater than the
        // one before, so equal times fail as well.
        qint64 previous = 0;
        for (const QString& time : times) {
            bool number = false;
            const qint64 microseconds = time.toLongLong(&number);
            QVERIFY2(number, qPrintable(time));
            QVERIFY(microseconds > previous);
            previous = microseconds;
        }
    }

    // While a popup menu or a modal window is open the scrolling stands still.
    void theScrollingWaitsForMenusAndModalWindows_data() {
        QTest::addColumn<bool>("menu");
        QTest::newRow("modal window") << false;
        QTest::newRow("popup menu") << true;
    }
    void theScrollingWaitsForMenusAndModalWindows() {
        QFETCH(bool, menu);
        RunDirectory run;
        draw_test::writeLevels(run);
        draw_test::writeList(run, kPhones);
        auto stage = stageOnLevel(run, prompt_, QStringLiteral("一等奖"));
        QVERIFY(stage);
        click(stage->controls().start);
        QVERIFY(rollSomeFrames(*stage));

        // Menu and dialog are children of the stage but live on the stack. Declared after the
        // stage, they are destroyed before it and leave its list of children in time.
        QMenu popup(stage.get());
        popup.addAction(QStringLiteral("退出"));
        QDialog dialog(stage.get());
        dialog.setModal(true);
        if (menu) {
            // popup() and show() return at once, where exec() would block here until closed. The
            // waits make sure that the menu or window is active before frames are counted.
            popup.popup(stage->mapToGlobal(QPoint(100, 100)));
            QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        } else {
            dialog.show();
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        }
        // Counted only once the menu or window is up, since frames may still pass until then.
        const long frames = stage->draw().cycle().framesShown();
        // Twenty frame periods: nothing may move meanwhile.
        QTest::qWait(20 * stage->session().scrollPeriodMs);
        QCOMPARE(stage->draw().cycle().framesShown(), frames);
        // The next frame stays scheduled though none is shown; this is what lets the scrolling
        // resume by itself.
        QVERIFY(stage->draw().stageView().frameScheduled());

        // Both are closed in either row; closing the one that was not opened changes nothing.
        popup.close();
        dialog.close();
        // At least two frames beyond the count taken during the pause, which shows that the roll
        // has gone on.
        QVERIFY(rollSomeFrames(*stage, frames + 2));
        click(stage->controls().stop);
        QVERIFY(draw_test::waitUntilSettled(*stage));
    }

  private:
    // Each stage gets it by reference, and only the refusal test queues an answer. Being a member,
    // it is still there when a test's local stage is destroyed.
    test_support::ScriptedPrompt prompt_;
};

// Creates the application object before any test runs, which the widgets need. The moc output
// follows since the class with Q_OBJECT stands in this source file.
QTEST_MAIN(DrawStageTest)
#include "draw_stage_test.moc"
