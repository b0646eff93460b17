// Two screens, a laptop and a projector, on Qt's offscreen platform: the stage on the screen the
// operator chooses, the choice kept, a screen removed and added again during a rolling draw,
// and the operator's console on the other screen with the stage's dialogs on it.
//
// The offscreen platform offers no way to unplug one of its screens (only Qt's private platform
// interface could), so the removal and the return are the signals QGuiApplication sends then,
// screenRemoved and screenAdded, sent by the test.
#include "draw_fixture.h"
#include "event/audit_log.h"
#include "platform/crypto.h"
#include "stage/operator_console.h"
#include "stage/stage_screens.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using draw_test::chooseFromList;
using stage_test::find;
using stage_test::RunDirectory;
using toolkit::QtPrompt;

namespace {

const QRect kLaptop(0, 0, 1366, 768);
const QRect kProjector(1366, 0, 1920, 1080);

QScreen* screenNamed(const char* name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name)) {
            return screen;
        }
    }
    return nullptr;
}

QStringList texts(const QMenu* menu) {
    QStringList list;
    for (const QAction* action : menu->actions()) {
        list << action->text();
    }
    return list;
}

QMenu* sizeMenu(stage::StageWindow& stage) {
    return stage_test::mainMenu(stage)->findChild<QMenu*>(QStringLiteral("界面大小"));
}

QAction* entry(stage::StageWindow& stage, const char* name) {
    return stage_test::mainMenu(stage)->findChild<QAction*>(QString::fromUtf8(name));
}

// Levels and a list of telephone numbers; the places saved on the laptop's 1366 × 768: the
// Start button at 683, 384 (960, 540 on the projector's 1920 × 1080).
void prepare(const RunDirectory& run, const QString& chosenScreen) {
    draw_test::writeLevels(run);
    QStringList numbers;
    for (int i = 1; i <= 8; ++i) {
        numbers << QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0'));
    }
    draw_test::writeList(run, numbers);
    run.setSetting("weizhi", "屏幕宽度", QStringLiteral("1366"));
    run.setSetting("weizhi", "屏幕高度", QStringLiteral("768"));
    for (const char* element : {"超级按钮_开始", "超级按钮_停止"}) {
        run.setSetting("zweizhi", QString::fromUtf8(element).append("左边").toStdString(),
                       QStringLiteral("683"));
        run.setSetting("zweizhi", QString::fromUtf8(element).append("顶边").toStdString(),
                       QStringLiteral("384"));
    }
    run.setSetting("zweizhi", "透明标签_按钮移动左边", QStringLiteral("882"));
    run.setSetting("zweizhi", "透明标签_按钮移动顶边", QStringLiteral("384"));
    if (!chosenScreen.isEmpty()) {
        run.setSetting("weizhi", "舞台屏幕", chosenScreen);
    }
}

// Where the stage stands and how it is laid out on a screen of this size: full screen, the
// Start button's saved place scaled, Stop on it; the handle's place is scaled on its own, as a
// start scales it.
void expectStageOn(stage::StageWindow& stage, const QRect& screen) {
    const stage::StageControls& c = stage.controls();
    QCOMPARE(stage.geometry(), screen);
    QCOMPARE(stage.layout().interfaceMode(), stage::InterfaceMode::FullScreen);
    QVERIFY(stage.windowFlags().testFlag(Qt::FramelessWindowHint));
    // The window manager's full-screen state, on that screen.
    QVERIFY(stage.windowState().testFlag(Qt::WindowFullScreen));
    QVERIFY(stage.screen() != nullptr);
    QCOMPARE(stage.screen()->geometry(), screen);
    QVERIFY(stage.isVisible());
    QCOMPARE(c.start->pos(), QPoint(683 * screen.width() / 1366, 384 * screen.height() / 768));
    QCOMPARE(c.stop->pos(), c.start->pos());
    QCOMPARE(c.handle->y(), c.start->y());
    QCOMPARE(c.winners->width(), screen.width());
    QCOMPARE(c.mainTitle->width(), screen.width());
}

std::unique_ptr<stage::StageWindow> startStage(const RunDirectory& run,
                                               const toolkit::QtPrompt& prompt) {
    auto stage = draw_test::startStage(run, prompt);
    if (stage && !QTest::qWaitForWindowExposed(stage.get())) {
        return nullptr;
    }
    return stage;
}

// Runs `look` on the next modal window (a message box or the password window) once it shows,
// then closes it.
void onNextDialog(std::function<void(QWidget*)> look) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, look] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        poll->stop();
        look(modal);
        modal->close();
        poll->deleteLater();
    });
    poll->start();
}

} // namespace

class StageScreensTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { prompt_ = test_support::ScriptedPrompt(); }

    // The screens follow the two modes in 界面大小, before 按屏幕排版; 操作台 follows 退出.
    // Nothing moves.
    void theEntriesJoinAfterTheExistingOnes() {
        RunDirectory run;
        prepare(run, {});
        auto stage = startStage(run, prompt_);
        QVERIFY(stage);
        const QMenu* size = sizeMenu(*stage);
        QCOMPARE(texts(size),
                 (QStringList{"窗口", "全屏", "屏幕 LAPTOP（1366×768）",
                              "屏幕 PROJECTOR（1920×1080）", "按屏幕排版", "大奖特写"}));
        QCOMPARE(size->actions()[0], stage->menu().marks().windowed);
        QCOMPARE(size->actions()[1], stage->menu().marks().fullScreen);
        QVERIFY(entry(*stage, "屏幕_LAPTOP")->isChecked());
        QVERIFY(!entry(*stage, "屏幕_PROJECTOR")->isChecked());
        const QStringList top = texts(stage_test::mainMenu(*stage));
        QCOMPARE(top.mid(0, 13),
                 (QStringList{"更换主标题", "更换副标题", "奖项设置", "抽奖结果", "背景图控制",
                              "背景音乐控制", "字体颜色设置", "中奖结果对齐方式", "最小化界面",
                              "界面大小", "当前某中奖人放弃", "软件初始化", "退出"}));
        QVERIFY(top.indexOf(QStringLiteral("操作台")) > 12);
        QVERIFY(entry(*stage, "操作台")->isVisible());
    }

    // A start uses the stored screen when it is connected, the primary screen otherwise.
    void aStartUsesTheStoredScreen_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("the projector") << "PROJECTOR" << kProjector;
        QTest::newRow("the laptop") << "LAPTOP" << kLaptop;
        QTest::newRow("a screen not connected") << "HDMI-9" << kLaptop;
        QTest::newRow("none chosen") << "" << kLaptop;
    }
    void aStartUsesTheStoredScreen() {
        QFETCH(QString, stored);
        QFETCH(QRect, expected);
        RunDirectory run;
        prepare(run, stored);
        auto stage = startStage(run, prompt_);
        QVERIFY(stage);
        expectStageOn(*stage, expected);
        QCOMPARE(entry(*stage, "屏幕_PROJECTOR")->isChecked(), expected == kProjector);
        QCOMPARE(run.setting("weizhi", "舞台屏幕"), stored);
    }

    // The menu's choice: full screen on the projector (also from windowed mode), the places
    // scaled as a start there would scale them, the fonts unchanged, the choice kept.
    void choosingTheProjectorMovesTheStage_data() {
        QTest::addColumn<bool>("windowedFirst");
        QTest::newRow("from full screen") << false;
        QTest::newRow("from windowed mode") << true;
    }
    void choosingTheProjectorMovesTheStage() {
        QFETCH(bool, windowedFirst);
        RunDirectory run;
        prepare(run, {});
        {
            auto stage = startStage(run, prompt_);
            QVERIFY(stage);
            const stage::StageControls& c = stage->controls();
            if (windowedFirst) {
                stage->menu().marks().windowed->trigger();
                QCOMPARE(stage->layout().interfaceMode(), stage::InterfaceMode::Windowed);
            }
            const QFont titleFont = c.mainTitle->font();
            const QFont winnersFont = c.winners->font();
            const int levelBoxTop = c.levelBox->y();
            entry(*stage, "屏幕_PROJECTOR")->trigger();
            expectStageOn(*stage, kProjector);
            QCOMPARE(c.handle->x(), 882 * 1920 / 1366);
            QVERIFY(stage->menu().marks().fullScreen->isChecked());
            QCOMPARE(c.mainTitle->font(), titleFont);
            QCOMPARE(c.winners->font(), winnersFont);
            QCOMPARE(c.levelBox->y(), levelBoxTop * 1080 / 768);
            QCOMPARE(run.setting("weizhi", "舞台屏幕"), QStringLiteral("PROJECTOR"));
            QVERIFY(entry(*stage, "屏幕_PROJECTOR")->isChecked());
            QVERIFY(!entry(*stage, "屏幕_LAPTOP")->isChecked());
            // Back to the laptop and over again, as a loose cable does it: the places come
            // back exactly, not a rounded pixel off (678 → 953 → 677 if scaled back).
            for (int i = 0; i < 3; ++i) {
                entry(*stage, "屏幕_LAPTOP")->trigger();
                expectStageOn(*stage, kLaptop);
                QCOMPARE(c.levelBox->y(), levelBoxTop);
                entry(*stage, "屏幕_PROJECTOR")->trigger();
                expectStageOn(*stage, kProjector);
                QCOMPARE(c.levelBox->y(), levelBoxTop * 1080 / 768);
            }
            // A place dragged on the projector is kept there and scaled to the laptop.
            c.levelBox->move(c.levelBox->x(), 900);
            entry(*stage, "屏幕_LAPTOP")->trigger();
            QCOMPARE(c.levelBox->y(), 900 * 768 / 1080);
            entry(*stage, "屏幕_PROJECTOR")->trigger();
            QCOMPARE(c.levelBox->y(), 900 * 768 / 1080 * 1080 / 768);
            stage->layout().saveAllPositions();
        }
        // The next start comes up on the projector, laid out as it was left.
        auto again = startStage(run, prompt_);
        QVERIFY(again);
        expectStageOn(*again, kProjector);
    }

    // The projector goes away during a rolling draw and comes back: the stage moves at once to
    // the laptop and back, full screen each time, and the entries keep rolling.
    void aScreenRemovedDuringARollingDraw() {
        RunDirectory run;
        prepare(run, QStringLiteral("PROJECTOR"));
        auto stage = startStage(run, prompt_);
        QVERIFY(stage);
        QScreen* projector = screenNamed("PROJECTOR");
        draw_test::typeIntoLevelBox(*stage, QStringLiteral("一等奖"));
        stage->draw().startCommand();
        QCOMPARE(stage->draw().cycle().state(), core::CycleState::Rolling);

        emit qApp->screenRemoved(projector);
        expectStageOn(*stage, kLaptop);
        QCOMPARE(texts(sizeMenu(*stage)).mid(2),
                 (QStringList{"屏幕 LAPTOP（1366×768）", "按屏幕排版", "大奖特写"}));
        QVERIFY(!entry(*stage, "操作台")->isVisible());
        QCOMPARE(run.setting("weizhi", "舞台屏幕"), QStringLiteral("PROJECTOR"));
        long frames = stage->draw().cycle().framesShown();
        QTRY_VERIFY(stage->draw().cycle().framesShown() > frames + 3);
        QVERIFY(stage->session().rolling);
        QVERIFY(stage->controls().stop->isVisible());

        emit qApp->screenAdded(projector);
        expectStageOn(*stage, kProjector);
        QVERIFY(entry(*stage, "屏幕_PROJECTOR")->isChecked());
        frames = stage->draw().cycle().framesShown();
        QTRY_VERIFY(stage->draw().cycle().framesShown() > frames + 3);
        QCOMPARE(stage->draw().cycle().state(), core::CycleState::Rolling);

        stage->draw().stopCommand();
        QVERIFY(draw_test::waitUntilSettled(*stage));
        QCOMPARE(stage->session().levels[1].drawnCount, 1);
        QVERIFY(prompt_.shownMessages().isEmpty());
    }

    // The laptop, the primary screen, goes away with the stage on it (no screen chosen): the
    // stage moves to the projector and comes back with the laptop.
    void thePrimaryScreenRemoved() {
        RunDirectory run;
        prepare(run, {});
        auto stage = startStage(run, prompt_);
        QVERIFY(stage);
        QScreen* laptop = screenNamed("LAPTOP");
        emit qApp->screenRemoved(laptop);
        expectStageOn(*stage, kProjector);
        emit qApp->screenAdded(laptop);
        expectStageOn(*stage, kLaptop);
        QCOMPARE(run.setting("weizhi", "舞台屏幕"), QString());
    }

    // A screen the stage does not use goes away: the stage stays where it is.
    void anotherScreenRemovedLeavesTheStage() {
        RunDirectory run;
        prepare(run, QStringLiteral("PROJECTOR"));
        auto stage = startStage(run, prompt_);
        QVERIFY(stage);
        QScreen* laptop = screenNamed("LAPTOP");
        emit qApp->screenRemoved(laptop);
        expectStageOn(*stage, kProjector);
        QVERIFY(entry(*stage, "屏幕_LAPTOP") == nullptr ||
                !sizeMenu(*stage)->actions().contains(entry(*stage, "屏幕_LAPTOP")));
        emit qApp->screenAdded(laptop);
        expectStageOn(*stage, kProjector);
        QCOMPARE(texts(sizeMenu(*stage)),
                 (QStringList{"窗口", "全屏", "屏幕 LAPTOP（1366×768）",
                              "屏幕 PROJECTOR（1920×1080）", "按屏幕排版", "大奖特写"}));
    }

    // The console opens on the laptop while the stage is on the projector; every dialog of the
    // stage stands over it then, and over the stage again once it is closed.
    void theConsoleTakesTheDialogs() {
        RunDirectory run;
        prepare(run, QStringLiteral("PROJECTOR"));
        auto stage = startStage(run, prompt_);
        QVERIFY(stage);
        QAction* consoleEntry = entry(*stage, "操作台");
        consoleEntry->trigger();
        auto* console = stage->findChild<stage::OperatorConsole*>();
        QVERIFY(console);
        QVERIFY(QTest::qWaitForWindowExposed(console));
        QVERIFY(consoleEntry->isChecked());
        QVERIFY(kLaptop.contains(console->geometry()));
        QCOMPARE(stage->prompt().parentWindow(), console);

        // A message: Start with no level chosen, from the stage's own button.
        QWidget* owner = nullptr;
        QRect place;
        onNextDialog([&](QWidget* dialog) {
            owner = dialog->parentWidget();
            place = dialog->geometry();
        });
        QTest::mouseClick(stage->controls().start, Qt::LeftButton);
        QCOMPARE(owner, console);
        QVERIFY2(
            kLaptop.contains(place.center()),
            qPrintable(QStringLiteral("%1,%2").arg(place.center().x()).arg(place.center().y())));
        // The password window too.
        owner = nullptr;
        onNextDialog([&](QWidget* dialog) {
            owner = dialog->parentWidget();
            place = dialog->geometry();
            QCOMPARE(dialog->objectName(), QStringLiteral("窗口_密码"));
        });
        entry(*stage, "奖项设置")->trigger();
        QCOMPARE(owner, console);
        QVERIFY(kLaptop.contains(place.center()));

        // The projector goes away and comes back: the console stays, the dialogs with it.
        emit qApp->screenRemoved(screenNamed("PROJECTOR"));
        QVERIFY(console->isVisible());
        QVERIFY(consoleEntry->isVisible());
        QCOMPARE(stage->prompt().parentWindow(), console);
        emit qApp->screenAdded(screenNamed("PROJECTOR"));
        QVERIFY(kLaptop.contains(console->geometry()));

        // Closed: as before it was opened.
        console->close();
        QTRY_VERIFY(stage->findChild<stage::OperatorConsole*>() == nullptr);
        QVERIFY(!consoleEntry->isChecked());
        QCOMPARE(stage->prompt().parentWindow(), stage.get());
        owner = nullptr;
        onNextDialog([&](QWidget* dialog) { owner = dialog->parentWidget(); });
        QTest::mouseClick(stage->controls().start, Qt::LeftButton);
        QCOMPARE(owner, stage.get());
    }

    // With the stage on the projector, the loading window and the resume question over it open
    // on the laptop, where the operator is.
    void theResumeQuestionOpensOnTheOperatorsScreen() {
        RunDirectory run;
        prepare(run, QStringLiteral("PROJECTOR"));
        run.writeText("进度.a", QString()); // a saved draw without winners: one question
        QString owner;
        QRect ownerPlace;
        QRect place;
        onNextDialog([&](QWidget* dialog) {
            owner = dialog->parentWidget()->objectName();
            ownerPlace = dialog->parentWidget()->geometry();
            place = dialog->geometry();
        });
        auto stage = startStage(run, prompt_);
        QVERIFY(stage);
        QCOMPARE(owner, QStringLiteral("窗口_载入"));
        for (const QRect& shown : {ownerPlace, place}) {
            QVERIFY2(kLaptop.contains(shown.center()),
                     qPrintable(
                         QStringLiteral("%1,%2").arg(shown.center().x()).arg(shown.center().y())));
        }
        QCOMPARE(stage->screen()->name(), QStringLiteral("PROJECTOR"));
    }

    // A prize table of eight levels stands whole in the console's table, without scrolling.
    void theConsoleShowsEveryLevel() {
        RunDirectory run;
        prepare(run, QStringLiteral("PROJECTOR"));
        for (const char* name :
             {"特等奖", "一等奖", "二等奖", "三等奖", "四等奖", "五等奖", "六等奖", "七等奖"}) {
            run.setSetting("zbt", name, QString::fromUtf8(name));
        }
        auto stage = startStage(run, prompt_);
        QVERIFY(stage);
        entry(*stage, "操作台")->trigger();
        auto* console = stage->findChild<stage::OperatorConsole*>();
        QVERIFY(console);
        QVERIFY(QTest::qWaitForWindowExposed(console));
        auto* levels = find<QTableWidget>(*console, "表格_操作台奖项进度");
        QCOMPARE(levels->rowCount(), 8);
        QCOMPARE(levels->verticalScrollBar()->maximum(), 0);
        const QRect viewport = levels->viewport()->rect();
        for (int row = 0; row < levels->rowCount(); ++row) {
            const QRect cell = levels->visualRect(levels->model()->index(row, 0));
            QVERIFY2(viewport.contains(cell), qPrintable(QString::number(row)));
        }
        // The list of the last batch still has room below it.
        QVERIFY(find<QListWidget>(*console, "列表_操作台上一轮中奖")->height() >=
                3 * console->fontMetrics().height());
    }

    // The console runs the draw with the stage's commands and shows what the stage did.
    void theConsoleRunsTheDraw() {
        RunDirectory run;
        prepare(run, QStringLiteral("PROJECTOR"));
        run.setSetting("zbt", "屏蔽启用", QStringLiteral("真"));
        QTemporaryDir mirror;
        run.setSetting("beifen", "镜像目录", mirror.path());
        auto stage = startStage(run, prompt_);
        QVERIFY(stage);
        entry(*stage, "操作台")->trigger();
        auto* console = stage->findChild<stage::OperatorConsole*>();
        QVERIFY(console);
        QVERIFY(QTest::qWaitForWindowExposed(console));
        auto* box = find<QComboBox>(*console, "组合框_操作台奖项");
        auto* start = find<QPushButton>(*console, "按钮_操作台开始");
        auto* stop = find<QPushButton>(*console, "按钮_操作台停止");
        auto* levels = find<QTableWidget>(*console, "表格_操作台奖项进度");
        auto* batch = find<QListWidget>(*console, "列表_操作台上一轮中奖");
        auto* poolLeft = find<QLabel>(*console, "标签_操作台奖池剩余");
        auto* fingerprint = find<QLabel>(*console, "标签_操作台名单指纹");
        auto* mirrorState = find<QLabel>(*console, "标签_操作台备份");
        auto* pressCode = find<QLabel>(*console, "标签_操作台校验码");
        QVERIFY(box && start && stop && levels && batch && poolLeft && fingerprint && mirrorState &&
                pressCode);
        QCOMPARE(pressCode->text(), QStringLiteral("—"));
        QCOMPARE(box->count(), 3);
        QCOMPARE(poolLeft->text(), QStringLiteral("8"));
        const auto list = platform::readFile(run.file("抽奖号码库.txt"));
        QVERIFY(list);
        QCOMPARE(fingerprint->text(),
                 QString::fromStdString(event::fingerprintOf(platform::sha256Hex(*list))));
        // Without X11 key grabs the hotkeys are the program's shortcuts: said once.
        const QList<QLabel*> hotkeyNotes = console->findChildren<QLabel*>(
            QStringLiteral("标签_操作台热键"), Qt::FindDirectChildrenOnly);
        QCOMPARE(hotkeyNotes.size(), 1);
        QCOMPARE(hotkeyNotes[0]->text(),
                 QStringLiteral("F1、Ctrl+Shift+K、Ctrl+Shift+L 只在本程序的窗口有焦点时有效"));

        chooseFromList(box, QStringLiteral("一等奖"));
        QCOMPARE(stage->controls().levelBox->currentText(), QStringLiteral("一等奖"));
        QCOMPARE(toolkit::fromGbk(stage->session().levelBoxText), QStringLiteral("一等奖"));
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(stage->draw().cycle().state(), core::CycleState::Rolling);
        QVERIFY(!start->isEnabled());
        QVERIFY(stop->isEnabled());
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(draw_test::waitUntilSettled(*stage));
        // A clicker's PageDown in the console's box: the next press, the level unchanged.
        QTest::keyClick(box, Qt::Key_PageDown);
        QCOMPARE(stage->draw().cycle().state(), core::CycleState::Rolling);
        QTest::keyClick(box, Qt::Key_PageDown);
        QVERIFY(draw_test::waitUntilSettled(*stage));
        QCOMPARE(box->currentText(), QStringLiteral("一等奖"));

        QTRY_VERIFY(start->isEnabled());
        QVERIFY(!stop->isEnabled());
        QCOMPARE(levels->rowCount(), 3);
        QCOMPARE(levels->item(1, 0)->text(), QStringLiteral("一等奖"));
        QCOMPARE(levels->item(1, 1)->text(), QStringLiteral("2"));
        QCOMPARE(levels->item(1, 2)->text(), QStringLiteral("10"));
        QCOMPARE(levels->item(2, 1)->text(), QStringLiteral("0"));
        QCOMPARE(poolLeft->text(), QStringLiteral("6"));
        // The last batch as the stage shows it: masked, the fourth to seventh digit hidden.
        const QStringList progress =
            draw_test::fileText(run, "进度.a").split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(progress.size(), 2);
        QCOMPARE(batch->count(), 1);
        QCOMPARE(batch->item(0)->text(),
                 progress[1].left(3) + QStringLiteral("****") + progress[1].mid(7));
        // The latest press's code, as the stage's corner shows it.
        const event::AuditLog& log = stage->folder().records.auditLog();
        QCOMPARE(pressCode->text(), QString::fromStdString(event::latestPressLine(log)));
        QVERIFY(pressCode->text().startsWith(QStringLiteral("第 2 批 · 校验码 ")));
        const auto* mark = stage->findChild<QWidget*>(QStringLiteral("标签_校验码"));
        QVERIFY(mark != nullptr && mark->isVisible());
        // The mirror holds both presses.
        QTRY_COMPARE(mirrorState->text(), QStringLiteral("已备份（第 2 批）"));
        QCOMPARE(platform::readFile(mirror.filePath(QStringLiteral("进度.a")).toStdString()),
                 platform::readFile(run.file("进度.a")));
        QVERIFY(console->grab().save(QStringLiteral("operator-console.png")));

        // The mirror gone: the next press is drawn all the same, and the console says why.
        QVERIFY(mirror.remove());
        QTest::keyClick(box, Qt::Key_PageDown);
        QTest::keyClick(box, Qt::Key_PageDown);
        QVERIFY(draw_test::waitUntilSettled(*stage));
        QTRY_COMPARE(mirrorState->text(), QStringLiteral("备份失败：找不到备份位置"));
        QCOMPARE(levels->item(1, 1)->text(), QStringLiteral("3"));
        QVERIFY(console->grab().save(QStringLiteral("operator-console-mirror-failed.png")));
    }

  private:
    test_support::ScriptedPrompt prompt_;
};

int main(int argc, char** argv) {
    QTemporaryDir directory;
    const QString config = directory.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(R"({"screens": [
  {"name": "LAPTOP", "x": 0, "y": 0, "width": 1366, "height": 768,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "PROJECTOR", "x": 1366, "y": 0, "width": 1920, "height": 1080,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0) {
        return 1;
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
    QApplication application(argc, argv);
    if (QGuiApplication::screens().size() != 2) {
        qCritical("the offscreen platform shows %d screens, not 2",
                  int(QGuiApplication::screens().size()));
        return 1;
    }
    StageScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "stage_screens_test.moc"
