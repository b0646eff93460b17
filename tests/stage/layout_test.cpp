// Screen layout: the default layout, the interface modes, saved positions and their scaling,
// and the Ctrl-drags of the movable elements.
#include "settings/stored_values.h"
#include "stage/layout_rules.h"
#include "stage_fixture.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest>

using stage_test::find;
using stage_test::makeStage;
using stage_test::RunDirectory;
using toolkit::PictureBox;
using toolkit::PictureButton;
using toolkit::TransparentLabel;

namespace {

// The mouse at a screen point, as the widget sees it at that moment (it may have moved).
void sendMouse(QWidget* widget, QEvent::Type type, QPoint global, Qt::KeyboardModifiers modifiers,
               Qt::MouseButtons buttons) {
    // A widget that follows the mouse changes its own coordinates between two events, so the local
    // point is worked out afresh from the fixed screen point each time.
    const QPointF local = widget->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, QPointF(global), Qt::LeftButton, buttons, modifiers);
    // sendEvent() delivers before it returns, so tests can check positions right after a drag
    // without waiting.
    QApplication::sendEvent(widget, &event);
}

void drag(QWidget* widget, QPoint by, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    // The grip point is fixed in screen coordinates before anything moves; later points are
    // measured from it, not from the widget's current place.
    const QPoint from = widget->mapToGlobal(QPoint(2, 2));
    sendMouse(widget, QEvent::MouseButtonPress, from, modifiers, Qt::LeftButton);
    // Moving in two steps shows up code that adds the whole distance at each event: such a widget
    // would end too far away.
    sendMouse(widget, QEvent::MouseMove, from + by / 2, modifiers, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, from + by, modifiers, Qt::LeftButton);
    // At the release the left button is the one that changed, but it is no longer among the
    // buttons held.
    sendMouse(widget, QEvent::MouseButtonRelease, from + by, modifiers, Qt::NoButton);
}

} // namespace

// Most tests follow one pattern: write settings into a run directory, start a stage on it, act,
// then check the widgets and what was written back. Starting another stage on the same directory
// stands for a restart of the program.
class LayoutTest : public QObject {
    Q_OBJECT
  private slots:
    // Each test, and each data row, begins with a fresh prompt, so nothing carries over from the
    // one before.
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    void scaledCoordinates_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("saved");
        QTest::addColumn<int>("expected");
        // The rule is stored * current / saved, here 683 * 1920 / 1366 = 960.
        QTest::newRow("wider screen") << qint64(683) << qint64(1920) << qint64(1366) << 960;
        QTest::newRow("taller screen") << qint64(384) << qint64(1080) << qint64(768) << 540;
        QTest::newRow("same screen") << qint64(517) << qint64(1366) << qint64(1366) << 517;
        // 2 * 2 / 3 is 1.33 and gives 1. Below zero the direction matters: -1 * 1920 / 1366 is
        // -1.41 and must give -2, where C++ integer division would give -1.
        QTest::newRow("floor, not round") << qint64(2) << qint64(2) << qint64(3) << 1;
        QTest::newRow("negative floors down") << qint64(-1) << qint64(1920) << qint64(1366) << -2;
        // A saved size of zero or less cannot serve as a divisor, so the stored value is taken as
        // it is.
        QTest::newRow("saved 0: unscaled") << qint64(683) << qint64(1920) << qint64(0) << 683;
        QTest::newRow("saved negative: unscaled") << qint64(50) << qint64(1920) << qint64(-5) << 50;
        // The product, about 8.6 * 10^12, does not fit an int; the result stops at the largest int
        // instead of wrapping round.
        QTest::newRow("huge stays in range")
            << qint64(2147483647) << qint64(4000) << qint64(1) << 2147483647;
    }
    void scaledCoordinates() {
        QFETCH(qint64, stored);
        QFETCH(qint64, current);
        QFETCH(qint64, saved);
        QFETCH(int, expected);
        QCOMPARE(stage::scaledCoordinate(stored, current, saved), expected);
    }

    void simpleRules() {
        // Half of what is left over, rounded down: (1366 - 199) / 2 = 583.5 gives 583.
        QCOMPARE(stage::centredLeft(1366, 199), 583);
        QCOMPARE(stage::centredLeft(1000, 199), 400);
        // The height is 1.8 times the point size with the fraction dropped: 40 gives 72, and 33
        // gives 59 from 59.4.
        QCOMPARE(stage::titleHeight(40), 72);
        QCOMPARE(stage::titleHeight(25), 45);
        QCOMPARE(stage::titleHeight(33), 59);
        QCOMPARE(stage::winnersHeight(20, 3), 120);
        // The first component is the lowest byte: 1 + 512 + 196608 = 197121.
        QCOMPARE(settings::colourNumber({1, 2, 3}), qint64(1 + 2 * 256 + 3 * 65536));
    }

    void firstStartGivesTheDefaultLayout() {
        // Declared before the stage, so the stage is destroyed first and its directory still
        // exists while it goes away.
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        const stage::StageControls& c = stage->controls();
        QCOMPARE(stage->geometry(), QRect(0, 0, 1366, 768));
        QVERIFY(stage->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Start and Stop share one rectangle, centred by the rule above: 583 from the left. The
        // handle touches its right edge at 583 + 199 = 782.
        QCOMPARE(c.start->geometry(), QRect(583, 190, 199, 70));
        QCOMPARE(c.stop->geometry(), QRect(583, 190, 199, 70));
        QCOMPARE(c.handle->pos(), QPoint(583 + 199, 190));
        QCOMPARE(c.winners->geometry(), QRect(0, 380, 1366, 70));
        QCOMPARE(c.congrats->geometry(), QRect(0, 248, 1366, 127));
        // The title's height depends on its font, so the expected value is computed from the font
        // the stage really set.
        QCOMPARE(c.mainTitle->geometry(),
                 QRect(24, 20, 1366, stage::titleHeight(c.mainTitle->font().pointSize())));
        QCOMPARE(c.subtitle->geometry(),
                 QRect(0, 120, 1366, stage::titleHeight(c.subtitle->font().pointSize())));
        // The bottom row is measured from the lower edge: the box at 768 - 30 - 60 = 678, the two
        // labels at 683.
        QCOMPARE(c.levelBox->geometry(), QRect(180, 768 - 30 - 60, 108, 30));
        QCOMPARE(c.levelLabel->geometry(), QRect(43, 768 - 30 - 55, 125, 30));
        QCOMPARE(c.progress->geometry(), QRect(312, 768 - 30 - 55, 48, 30));
        QCOMPARE(c.picture->geometry(), QRect(672, 272, 248, 240));
        // isHidden() is used because the stage itself is not shown here: isVisible() would be
        // false for every child and prove nothing.
        QVERIFY(c.picture->isHidden());
        QVERIFY(c.prizeName->isHidden());
        QVERIFY(c.stop->isHidden());
        // The mode is written to the settings on the first start, although nobody chose one.
        QCOMPARE(run.setting("zbt", "界面大小"), QStringLiteral("全屏"));
    }

    void interfaceModesAtStartUp_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("frameless");
        QTest::addColumn<QString>("written");
        QTest::newRow("windowed 800x600") << "窗口"
                                          << "800"
                                          << "600" << QSize(800, 600) << false << "窗口";
        // Without a stored size the window is 20 pixels smaller than the screen each way: 1366 -
        // 20 = 1346 and 768 - 20 = 748.
        QTest::newRow("windowed without a size") << "窗口"
                                                 << ""
                                                 << "" << QSize(1346, 748) << false << "窗口";
        // Unusable numbers do not fall back to the default size but to the smallest one, 160 by
        // 120.
        QTest::newRow("windowed, size not a number") << "窗口"
                                                     << "abc"
                                                     << "-5" << QSize(160, 120) << false << "窗口";
        QTest::newRow("windowed, absurd size: the screen")
            << "窗口"
            << "99999999999"
            << "1e300" << QSize(1366, 768) << false << "窗口";
        // Width and height are limited separately: 1367 is cut to 1366 while 700 stays.
        QTest::newRow("windowed, one pixel wider than the screen")
            << "窗口"
            << "1367"
            << "700" << QSize(1366, 700) << false << "窗口";
        QTest::newRow("full screen") << "全屏"
                                     << "800"
                                     << "600" << QSize(1366, 768) << true << "全屏";
        // An unknown mode counts as full screen, and the corrected word replaces the misspelt one
        // in the settings.
        QTest::newRow("misspelt mode") << "全瓶"
                                       << ""
                                       << "" << QSize(1366, 768) << true << "全屏";
    }
    void interfaceModesAtStartUp() {
        QFETCH(QString, mode);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QSize, size);
        QFETCH(bool, frameless);
        QFETCH(QString, written);
        RunDirectory run;
        run.prepare();
        run.setSetting("zbt", "界面大小", mode);
        // An empty width means that neither size key is written, which is the case of a missing
        // size rather than an empty one.
        if (!width.isEmpty()) {
            run.setSetting("weizhi", "窗口宽度", width);
            run.setSetting("weizhi", "窗口高度", height);
        }
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QCOMPARE(stage->size(), size);
        QCOMPARE(stage->pos(), QPoint(0, 0));
        QCOMPARE(stage->windowFlags().testFlag(Qt::FramelessWindowHint), frameless);
        // A frameless window and the full-screen state go together in both modes, so one expected
        // value serves for both, and for the menu marks below.
        QCOMPARE(stage->windowState().testFlag(Qt::WindowFullScreen), frameless);
        QCOMPARE(run.setting("zbt", "界面大小"), written);
        QCOMPARE(stage->menu().marks().windowed->isChecked(), !frameless);
        QCOMPARE(stage->menu().marks().fullScreen->isChecked(), frameless);
        // The bottom row follows the window's height, not the screen's.
        QCOMPARE(stage->controls().levelBox->y(), size.height() - 30 - 60);
        QCOMPARE(stage->controls().start->x(), stage::centredLeft(size.width(), 199));
    }

    void switchingModesMovesNoElement() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        // Moved away from the corner so that the next check can tell whether windowed mode keeps
        // the stage's place.
        stage->move(30, 40);
        const QRect start = stage->controls().start->geometry();
        const QRect title = stage->controls().mainTitle->geometry();
        stage->layout().applyInterfaceMode(stage::InterfaceMode::Windowed);
        QCOMPARE(stage->geometry(), QRect(30, 40, 1346, 748));
        QVERIFY(!stage->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!stage->windowState().testFlag(Qt::WindowFullScreen));
        QCOMPARE(run.setting("zbt", "界面大小"), QStringLiteral("窗口"));
        stage->layout().applyInterfaceMode(stage::InterfaceMode::FullScreen);
        // Full screen goes back to the corner whatever place the window had.
        QCOMPARE(stage->geometry(), QRect(0, 0, 1366, 768));
        QVERIFY(stage->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(stage->windowState().testFlag(Qt::WindowFullScreen));
        QCOMPARE(run.setting("zbt", "界面大小"), QStringLiteral("全屏"));
        // The elements keep the places computed for 1366 by 768, even after a spell in the
        // narrower window; centring belongs to the start and is not repeated on a switch.
        QCOMPARE(stage->controls().start->geometry(), start);
        QCOMPARE(stage->controls().mainTitle->geometry(), title);
    }

    // A window manager that brings the stage back in the other state, as after the frame's
    // change: the state is asked for again. A minimized stage stays minimized.
    void theManagersStateFollowsTheMode() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        // Plays the window manager's part by changing the state without going through the layout.
        stage->setWindowState(Qt::WindowNoState);
        // The state is put back from the event loop and not within the call, so the test has to
        // wait for it.
        QTRY_VERIFY(stage->windowState().testFlag(Qt::WindowFullScreen));
        stage->layout().applyInterfaceMode(stage::InterfaceMode::Windowed);
        stage->setWindowState(Qt::WindowFullScreen);
        QTRY_VERIFY(!stage->windowState().testFlag(Qt::WindowFullScreen));
        // The foreign state must not be taken for the user's choice: the mode stays windowed.
        QCOMPARE(stage->layout().interfaceMode(), stage::InterfaceMode::Windowed);
        stage->layout().applyInterfaceMode(stage::InterfaceMode::FullScreen);
        stage->appearance().minimizeStage();
        // Runs events twice, so that a correction posted during the first round would take effect
        // before the check.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(stage->windowState().testFlag(Qt::WindowMinimized));
        // Full screen remains set beneath the minimized state, so restoring the stage brings it
        // back full screen.
        QVERIFY(stage->windowState().testFlag(Qt::WindowFullScreen));
    }

    void windowedSizeIsStoredByTheTick() {
        RunDirectory run;
        run.prepare();
        run.setSetting("zbt", "界面大小", QStringLiteral("窗口"));
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        stage->resize(900, 650);
        // Calls the tick directly instead of waiting for a timer.
        stage->indicatorTick();
        QCOMPARE(run.setting("weizhi", "窗口宽度"), QStringLiteral("900"));
        QCOMPARE(run.setting("weizhi", "窗口高度"), QStringLiteral("650"));
        stage->layout().applyInterfaceMode(stage::InterfaceMode::FullScreen);
        stage->indicatorTick();
        // A tick in full screen must not store the screen's 1366, or the window's own size would
        // be lost for the next windowed start.
        QCOMPARE(run.setting("weizhi", "窗口宽度"), QStringLiteral("900"));
    }

    void savedPositionsScaleToTheScreen() {
        RunDirectory run;
        run.prepare();
        run.setSetting("weizhi", "屏幕宽度", QStringLiteral("1366"));
        run.setSetting("weizhi", "屏幕高度", QStringLiteral("768"));
        run.setSetting("zweizhi", "标签1左边", QStringLiteral("683"));
        run.setSetting("zweizhi", "标签1顶边", QStringLiteral("384"));
        // The left key for this box is not written on purpose; the check on the box below relies
        // on that.
        run.setSetting("zweizhi", "组合框1顶边", QStringLiteral("700"));
        auto stage = makeStage(run, prompt_, QSize(1920, 1080));
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        const stage::StageControls& c = stage->controls();
        // 683 * 1920 / 1366 = 960 and 384 * 1080 / 768 = 540.
        QCOMPARE(c.mainTitle->pos(), QPoint(960, 540));
        // Only the stored coordinate moves; the other keeps the default layout's value.
        QCOMPARE(c.levelBox->pos(), QPoint(180, 984));
        QCOMPARE(c.subtitle->pos(), QPoint(0, 120));
        // Sizes are not scaled.
        QCOMPARE(c.start->size(), QSize(199, 70));
    }

    void startKeysGovernTheTrio() {
        RunDirectory run;
        run.prepare();
        // The saved screen equals the current one, so the stored numbers come back unscaled and
        // can be compared directly.
        run.setSetting("weizhi", "屏幕宽度", QStringLiteral("1366"));
        run.setSetting("weizhi", "屏幕高度", QStringLiteral("768"));
        run.setSetting("zweizhi", "超级按钮_停止左边", QStringLiteral("11"));
        run.setSetting("zweizhi", "透明标签_按钮移动左边", QStringLiteral("12"));
        auto first = makeStage(run, prompt_);
        QCOMPARE(first->startUp(), stage::StartOutcome::Ready);
        // Without the Start button's key, the others are not restored.
        QCOMPARE(first->controls().stop->x(), 583);
        QCOMPARE(first->controls().handle->x(), 782);
        // The first stage is gone before the settings change, as at a real restart.
        first.reset();

        run.setSetting("zweizhi", "超级按钮_开始左边", QStringLiteral("10"));
        auto second = makeStage(run, prompt_);
        QCOMPARE(second->startUp(), stage::StartOutcome::Ready);
        QCOMPARE(second->controls().start->x(), 10);
        QCOMPARE(second->controls().stop->x(), 11);
        QCOMPARE(second->controls().handle->x(), 12);
        // No top key is stored, so the default height remains; the left keys do not affect it.
        QCOMPARE(second->controls().start->y(), 190);
    }

    void badPositions_data() {
        QTest::addColumn<QString>("savedWidth");
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("expected");
        // Text that is no number counts as 0, not as a missing key, so the element goes to the
        // left edge instead of its default place.
        QTest::newRow("not a number") << "1366"
                                      << "abc" << 0;
        // Negative places are kept: an element may stand partly outside the stage.
        QTest::newRow("negative") << "1366"
                                  << "-40" << -40;
        // This row and the next two have no usable saved width, so 683 is taken unscaled.
        QTest::newRow("saved width 0") << "0"
                                       << "683" << 683;
        QTest::newRow("saved width absent") << ""
                                            << "683" << 683;
        QTest::newRow("saved width not a number") << "wide"
                                                  << "683" << 683;
        QTest::newRow("full-width digits") << "1366"
                                           << "５０" << 50;
        // Kept within Qt's widget extent, so that place plus size never overflows.
        QTest::newRow("absurd") << "1366"
                                << "99999999999" << QWIDGETSIZE_MAX;
        QTest::newRow("absurd negative") << "1366"
                                         << "-99999999999" << -QWIDGETSIZE_MAX;
        // 9999999 alone is within the limit, but times 1366 it is about 1.4 * 10^10, so the limit
        // must also apply to the scaled value.
        QTest::newRow("absurd after scaling") << "1"
                                              << "9999999" << QWIDGETSIZE_MAX;
    }
    void badPositions() {
        QFETCH(QString, savedWidth);
        QFETCH(QString, left);
        QFETCH(int, expected);
        RunDirectory run;
        run.prepare();
        // An empty string stands for the absent key, which is then not written at all.
        if (!savedWidth.isEmpty()) {
            run.setSetting("weizhi", "屏幕宽度", savedWidth);
        }
        run.setSetting("zweizhi", "标签2左边", left);
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QCOMPARE(stage->controls().subtitle->x(), expected);
    }

    void savedPositionsComeBackExactly() {
        RunDirectory run;
        run.prepare();
        QList<QPoint> placed;
        {
            auto stage = makeStage(run, prompt_);
            QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
            const stage::StageControls& c = stage->controls();
            int step = 0;
            // The casts give the list one element type, as the widgets are of different classes.
            // The order must match the restored list further down.
            for (QWidget* element :
                 {static_cast<QWidget*>(c.mainTitle), static_cast<QWidget*>(c.subtitle),
                  static_cast<QWidget*>(c.congrats), static_cast<QWidget*>(c.winners),
                  static_cast<QWidget*>(c.picture), static_cast<QWidget*>(c.levelLabel),
                  static_cast<QWidget*>(c.levelBox), static_cast<QWidget*>(c.progress),
                  static_cast<QWidget*>(c.start), static_cast<QWidget*>(c.stop),
                  static_cast<QWidget*>(c.handle)}) {
                ++step;
                // Step 1 gives (17, 14), step 10 gives (170, 131). No two of the 22 numbers are
                // equal, so a swapped key or a mix-up of left and top shows.
                element->move(17 * step, 13 * step + 1);
                placed << element->pos();
            }
            stage->layout().saveAllPositions();
        }
        QCOMPARE(run.setting("weizhi", "屏幕宽度"), QStringLiteral("1366"));
        QCOMPARE(run.setting("weizhi", "屏幕高度"), QStringLiteral("768"));
        // Index 9 is the Stop button, the tenth element placed.
        QCOMPARE(run.setting("zweizhi", "超级按钮_停止左边"), QString::number(placed[9].x()));
        // The second round starts from positions that were restored and saved again, so an error
        // of one pixel per restart would show.
        for (int round = 0; round < 2; ++round) {
            auto stage = makeStage(run, prompt_);
            QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
            const stage::StageControls& c = stage->controls();
            const QList<QPoint> restored = {
                c.mainTitle->pos(), c.subtitle->pos(),   c.congrats->pos(), c.winners->pos(),
                c.picture->pos(),   c.levelLabel->pos(), c.levelBox->pos(), c.progress->pos(),
                c.start->pos(),     c.stop->pos(),       c.handle->pos()};
            QCOMPARE(restored, placed);
            // The prize's name stands above the picture's restored place.
            QCOMPARE(c.prizeName->pos(), c.picture->pos() - QPoint(0, c.prizeName->height()));
            stage->layout().saveAllPositions();
        }
    }

    void dragsWriteTheirKeys_data() {
        QTest::addColumn<QString>("element");
        // The keys are spelt out because they do not follow from the object names: the main
        // title's say 标签1, and the winners' lack the first word of the name.
        QTest::addColumn<QString>("leftKey");
        QTest::addColumn<QString>("topKey");
        QTest::addColumn<bool>("focusesStart");
        QTest::newRow("main title") << "透明标签_主标题"
                                    << "标签1左边"
                                    << "标签1顶边" << true;
        QTest::newRow("subtitle") << "透明标签_副标题"
                                  << "标签2左边"
                                  << "标签2顶边" << true;
        QTest::newRow("congratulation") << "透明标签_恭喜"
                                        << "透明标签_恭喜左边"
                                        << "透明标签_恭喜顶边" << true;
        QTest::newRow("winners") << "透明标签_中奖人"
                                 << "标签_中奖人左边"
                                 << "标签_中奖人顶边" << true;
        QTest::newRow("level label") << "透明标签_奖项等级"
                                     << "透明标签_奖项等级左边"
                                     << "透明标签_奖项等级顶边" << true;
        // The one label here that leaves the focus where it was.
        QTest::newRow("progress") << "透明标签_抽取进度"
                                  << "透明标签_抽取进度左边"
                                  << "透明标签_抽取进度顶边" << false;
    }
    void dragsWriteTheirKeys() {
        QFETCH(QString, element);
        QFETCH(QString, leftKey);
        QFETCH(QString, topKey);
        QFETCH(bool, focusesStart);
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        // The focus starts on another widget, so finding it on the Start button later can be due
        // to the press alone.
        stage->controls().levelBox->setFocus();
        auto* widget = stage->findChild<QWidget*>(element);
        QVERIFY(widget != nullptr);
        const QPoint before = widget->pos();

        // Ctrl together with Shift is not the drag gesture: nothing moves and nothing is written,
        // yet the press still passes the focus on.
        drag(widget, {40, 25}, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(widget->pos(), before);
        QVERIFY(run.setting("zweizhi", leftKey.toStdString()).isEmpty());
        QCOMPARE(stage->controls().start->hasFocus(), focusesStart);

        drag(widget, {40, 25});
        QCOMPARE(widget->pos(), before + QPoint(40, 25));
        // The keys hold the final place in stage coordinates, not the distance dragged.
        QCOMPARE(run.setting("zweizhi", leftKey.toStdString()), QString::number(before.x() + 40));
        QCOMPARE(run.setting("zweizhi", topKey.toStdString()), QString::number(before.y() + 25));
        // The screen size is written at closing, not by a drag.
        QVERIFY(run.setting("weizhi", "屏幕宽度").isEmpty());
    }

    void draggedLabelsRaiseWhatTheyCover() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        const stage::StageControls& c = stage->controls();
        stage->settingsPanel().showPanel();
        // Qt keeps children in stacking order and raise() moves a widget to the end, so the last
        // child is the topmost.
        const auto topmost = [&] { return stage->children().last(); };
        drag(c.winners, {0, 10});
        // After the winners are dragged the Stop button lies on top; after the congratulation it
        // is the level box.
        QCOMPARE(topmost(), static_cast<QObject*>(c.stop));
        drag(c.congrats, {0, 10});
        QCOMPARE(topmost(), static_cast<QObject*>(c.levelBox));
        // The panel's group is raised within its own frame, so it has to be looked up among the
        // frame's children and not the stage's.
        QCOMPARE(stage->panel().frame->children().last(),
                 static_cast<QObject*>(stage->panel().group));
    }

    void draggingTheHandleMovesTheStartButton() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        const stage::StageControls& c = stage->controls();
        drag(c.handle, {-100, 200});
        // The handle goes from (782, 190) to (682, 390), and the Start button stands its width
        // further left: 682 - 199 = 483.
        QCOMPARE(c.start->pos(), QPoint(483, 390));
        QCOMPARE(c.handle->pos(), QPoint(483 + 199, 390));
        QCOMPARE(c.stop->geometry(), c.start->geometry());
        // The pairs are left and top for Start, Stop and handle. One drag must write all three,
        // since a start reads the other two when Start's key exists.
        const QStringList expected = {"483", "390", "483", "390", "682", "390"};
        const QStringList written = {run.setting("zweizhi", "超级按钮_开始左边"),
                                     run.setting("zweizhi", "超级按钮_开始顶边"),
                                     run.setting("zweizhi", "超级按钮_停止左边"),
                                     run.setting("zweizhi", "超级按钮_停止顶边"),
                                     run.setting("zweizhi", "透明标签_按钮移动左边"),
                                     run.setting("zweizhi", "透明标签_按钮移动顶边")};
        QCOMPARE(written, expected);

        // After a restart both buttons stand there.
        stage.reset();
        auto again = makeStage(run, prompt_);
        QCOMPARE(again->startUp(), stage::StartOutcome::Ready);
        QCOMPARE(again->controls().start->pos(), QPoint(483, 390));
        QCOMPARE(again->controls().stop->pos(), QPoint(483, 390));
        QCOMPARE(again->controls().handle->pos(), QPoint(682, 390));
    }

    void draggingTheStartButtonDoesNotClickIt() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        const stage::StageControls& c = stage->controls();
        // The button follows the mouse, so the release happens over it, which a plain button would
        // count as a click.
        QSignalSpy clicks(c.start, &QAbstractButton::clicked);
        drag(c.start, {10, 0});
        QCOMPARE(c.start->x(), 593);
        QCOMPARE(clicks.count(), 0);
        // Stop moves along and its key is written too, so both buttons still coincide after a
        // restart.
        QCOMPARE(run.setting("zweizhi", "超级按钮_停止左边"), QStringLiteral("593"));
    }

    void draggingThePictureCarriesTheNameAbove() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        const stage::StageControls& c = stage->controls();
        // The picture is hidden after the start, so it is shown here to be dragged as the operator
        // would.
        c.picture->show();
        c.levelBox->setFocus();
        drag(c.picture, {-72, 28}, Qt::NoModifier);
        QVERIFY(c.start->hasFocus()); // also on a plain press
        // Without Ctrl the picture stays where it was, although the mouse took the same path.
        QCOMPARE(c.picture->pos(), QPoint(672, 272));
        // The focus is taken away again, so that the last check tests the second press and not the
        // first.
        c.levelBox->setFocus();
        drag(c.picture, {-72, 28});
        // 672 - 72 = 600 and 272 + 28 = 300; the name's lower edge then lies at 300.
        QCOMPARE(c.picture->pos(), QPoint(600, 300));
        QCOMPARE(c.prizeName->pos(), QPoint(600, 300 - c.prizeName->height()));
        QCOMPARE(run.setting("zweizhi", "动画框_奖品图片左边"), QStringLiteral("600"));
        QCOMPARE(run.setting("zweizhi", "动画框_奖品图片顶边"), QStringLiteral("300"));
        QVERIFY(c.start->hasFocus());
    }

    void theLevelBoxDragsByItsTextField() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        QComboBox* box = stage->controls().levelBox;
        const QPoint before = box->pos();
        // The events go to the text field inside the box, yet the whole box has to move. Its field
        // moves with it, which is why sendMouse() recomputes the local point.
        drag(box->lineEdit(), {15, -300});
        QCOMPARE(box->pos(), before + QPoint(15, -300));
        QCOMPARE(run.setting("zweizhi", "组合框1顶边"), QString::number(before.y() - 300));
    }

    void aPlainPressLeavesTheFocusInTheLevelBox() {
        RunDirectory run;
        run.prepare();
        auto stage = makeStage(run, prompt_);
        QCOMPARE(stage->startUp(), stage::StartOutcome::Ready);
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        QComboBox* box = stage->controls().levelBox;
        // The focus starts on the Start button, so the plain click has to move it into the field
        // for the next check to pass.
        stage->controls().start->setFocus();
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(box->lineEdit()->hasFocus());
        // The same field with Ctrl held gives the focus away: a press to type and a press to drag
        // differ by the modifier.
        drag(box->lineEdit(), {4, 0});
        QVERIFY(stage->controls().start->hasFocus());
    }

  private:
    // A member, so it outlives the stages, which the tests create as locals.
    test_support::ScriptedPrompt prompt_;
};

// The test class is defined in this source file, so the moc output is included here, after the
// class it refers to.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
