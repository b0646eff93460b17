// The popup menu of the stage: its tree, where a right press opens it (and where not), and
// the commands only it reaches: the forfeit, the exports and the software initialization.
#include "event/audit_log.h"
#include "operator_fixture.h"
#include "platform/crypto.h"
#include "platform/exclusive_file.h"
#include "platform/network_address.h"
#include "results/list_window.h"
#include "stage/splash_window.h"
#include "stage/stage_mirror.h"
#include "stage/stage_screens.h"
#include "toolkit/picture_box.h"
#include "toolkit/picture_button.h"
#include "toolkit/transparent_label.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using stage_test::find;
using stage_test::gbk;
using stage_test::Recorded;
using stage_test::RunDirectory;
using stage_test::startedOperatorStage;

namespace {

// Lists the entries in menu order, hidden ones included. A separator shows up as "<separator>"
// instead of an empty text, so a comparison by position also notices a separator that was added or
// moved.
QStringList texts(const QMenu* menu) {
    QStringList list;
    for (const QAction* action : menu->actions()) {
        list << (action->isSeparator() ? QStringLiteral("<separator>") : action->text());
    }
    return list;
}

// Looks only at the menu's direct entries and compares the whole text. The result is null both
// when no entry matches and when the matching entry is a plain command, so check it before use.
QMenu* submenu(const QMenu* menu, const QString& text) {
    for (const QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action->menu();
        }
    }
    return nullptr;
}

// Searches by object name, not by visible text, and through all levels below the main menu, so
// entries of submenus are found too. The tests trigger the result without a check, so the name
// must exist.
QAction* command(stage::StageWindow& stage, const char* text) {
    return stage_test::mainMenu(stage)->findChild<QAction*>(QString::fromUtf8(text));
}

// Encodes an 8 by 8 picture in memory. The stage has to be able to decode the background file, so
// arbitrary bytes would not do where a test expects a background picture to be loaded.
std::string jpeg(QColor colour) {
    QImage image(QSize(8, 8), QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels; the fill gives it a definite
    // content.
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes.toStdString();
}

// A point of the window that no control covers.
std::optional<QPoint> bareStagePoint(const QWidget& stage) {
    // Probes a grid of points 10 pixels apart, row by row from (5, 5), then (15, 5) and so on.
    // childAt skips hidden children, so a point under a hidden control counts as bare. Gaps
    // narrower than the grid can be missed, and a fully covered window gives nullopt.
    for (int y = 5; y < stage.height(); y += 10) {
        for (int x = 5; x < stage.width(); x += 10) {
            if (stage.childAt(QPoint(x, y)) == nullptr) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

// Closes whatever popup is open, remembering that there was one.
void closePopup(bool& seen) {
    // The flag is only ever set, never cleared, so one flag can collect the result of several
    // calls. A single call closes one popup at most.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        seen = true;
        popup->close();
    }
}

// Levels 特等奖 (quota 1) and 一等奖 (quota 3), as a settings file holds them.
void writeTwoLevels(const RunDirectory& run) {
    // 一等奖 is the second level: the forfeit test finds it at levels[1] and sets its count of drawn
    // winners under 计数2. The settings must be written before the stage starts.
    run.setSetting("zbt", "特等奖", QStringLiteral("特等奖"));
    run.setSetting("zbt", "一等奖", QStringLiteral("一等奖"));
    run.setSetting("zbt", "特等奖人数", QStringLiteral("1"));
    run.setSetting("zbt", "一等奖人数", QStringLiteral("3"));
}

// Records the status of every splash window shown.
class SplashWatch : public QObject {
  public:
    QStringList shown;

  protected:
    // Installed on the application, the filter sees the events of every object, hence the test for
    // the type. The status is copied at the moment of showing because the splash does not outlive
    // the command for long. Returning false lets each event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* splash = qobject_cast<stage::SplashWindow*>(watched)) {
                shown << splash->status();
            }
        }
        return false;
    }
};

} // namespace

class MainMenuTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every test function and every data row. A new prompt drops unused answers and
    // old messages, so the positions and counts checked in shownMessages() start from zero each
    // time. The tests go on queueing after the stage has started, so the stage must be using this
    // same object.
    void init() { prompt_ = test_support::ScriptedPrompt(); }
    // Qt Test calls this after a failed test as well, so a popup left open by a check that ended
    // early does not reach the next test, which may begin by requiring that none is open.
    void cleanup() {
        bool ignored = false;
        closePopup(ignored);
    }

    void theMenuHasItsTree() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        const QMenu* menu = stage_test::mainMenu(*stage);
        QCOMPARE(menu->title(), QStringLiteral("更换"));
        // The program's own entries keep their places; entries of later abilities follow them.
        QCOMPARE(texts(menu).mid(0, 13),
                 (QStringList{"更换主标题", "更换副标题", "奖项设置", "抽奖结果", "背景图控制",
                              "背景音乐控制", "字体颜色设置", "中奖结果对齐方式", "最小化界面",
                              "界面大小", "当前某中奖人放弃", "软件初始化", "退出"}));
        // The fixed entries take positions 0 to 12, so later ones start at 13. indexOf gives -1
        // for a missing text, which makes these checks fail for an absent entry as well as for a
        // misplaced one.
        QVERIFY(texts(menu).indexOf(QStringLiteral("操作台")) >= 13);
        QVERIFY(texts(menu).indexOf(QStringLiteral("导入参与名单…")) >= 13);
        // Check-in's entries, then the mirror's, then notary mode, the check-in address, the
        // guide and the winners page's code, come last.
        QCOMPARE(
            texts(menu).mid(texts(menu).size() - 9),
            (QStringList{"开始签到", "结束签到", "中奖名单网页", "备份位置…", "打开活动文件夹…",
                         "公证模式…", "签到地址…", "使用说明", "中奖名单二维码"}));
        // The lists hold the exact order within each submenu. One entry of 界面大小 depends on the
        // machine, so its text is asked from StageScreens for the primary screen and not written
        // out here.
        const std::vector<std::pair<QString, QStringList>> submenus = {
            {"抽奖结果",
             {"查看中奖结果", "导出中奖结果", "查看未中奖名单", "显示名单指纹", "导出为 Excel…",
              "导出为 CSV…"}},
            {"背景图控制", {"更换背景图", "取消背景图", "选择纯色背景"}},
            {"背景音乐控制", {"更换背景音乐", "启用背景音乐", "禁用背景音乐"}},
            {"字体颜色设置", {"主标题", "副标题", "滚动及抽取结果", "恭喜提示"}},
            {"中奖结果对齐方式", {"居中", "左对齐", "右对齐"}},
            {"界面大小",
             {"窗口", "全屏", stage::StageScreens::entryText(*QGuiApplication::primaryScreen()),
              "按屏幕排版", "大奖特写"}},
        };
        for (const auto& [title, items] : submenus) {
            const QMenu* sub = submenu(menu, title);
            // Must come before texts(sub), which would dereference a null pointer; the title in
            // the message tells which submenu is missing.
            QVERIFY2(sub != nullptr, qPrintable(title));
            QCOMPARE(texts(sub), items);
        }
        // The check-marked items are the window's own.
        QCOMPARE(submenu(menu, "背景音乐控制")->actions()[1], stage->menu().marks().musicOn);
        // Pointers are compared, not texts: an entry with the right text but a separate QAction
        // would never show the mark that the window sets.
        QCOMPARE(submenu(menu, "背景音乐控制")->actions()[2], stage->menu().marks().musicOff);
        QCOMPARE(submenu(menu, "中奖结果对齐方式")->actions()[0],
                 stage->menu().marks().alignCentre);
        QCOMPARE(submenu(menu, "中奖结果对齐方式")->actions()[1], stage->menu().marks().alignLeft);
        QCOMPARE(submenu(menu, "中奖结果对齐方式")->actions()[2], stage->menu().marks().alignRight);
        QCOMPARE(submenu(menu, "界面大小")->actions()[0], stage->menu().marks().windowed);
        QCOMPARE(submenu(menu, "界面大小")->actions()[1], stage->menu().marks().fullScreen);
        // None greyed; an entry that needs a second screen is left out while there is none.
        for (const QAction* action : menu->findChildren<QAction*>()) {
            // A hidden entry may be disabled, a visible one may not. findChildren goes down into
            // the submenus, so their entries are held to the same rule, and none may carry a
            // keyboard shortcut.
            QVERIFY(action->isEnabled() || !action->isVisible());
            QVERIFY(action->shortcut().isEmpty());
        }
    }

    void theCheckMarkedItemsRunTheirOperations() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        // trigger() acts like a user's click: it changes the check mark and runs the connected
        // operation before it returns, so mark and setting can be checked on the next lines.
        stage->menu().marks().alignLeft->trigger();
        QVERIFY(stage->menu().marks().alignLeft->isChecked());
        QVERIFY(!stage->menu().marks().alignCentre->isChecked());
        QCOMPARE(run.setting("zbt", "对齐方式"), QStringLiteral("0"));
        // Choosing the checked item again keeps its mark.
        stage->menu().marks().alignLeft->trigger();
        // A checkable QAction on its own would lose its mark on the second trigger; the chosen
        // alignment must stay marked.
        QVERIFY(stage->menu().marks().alignLeft->isChecked());

        // The setting is read while the stage is still open, so the choice has to be stored at
        // once and not just at exit.
        stage->menu().marks().musicOff->trigger();
        QVERIFY(!stage->menu().marks().musicOn->isChecked());
        QCOMPARE(run.setting("zbt", "背景音乐"), QStringLiteral("假"));

        // Window first and full screen after it, so that each trigger is a real change of mode and
        // the second also proves the way back.
        stage->menu().marks().windowed->trigger();
        QCOMPARE(stage->layout().interfaceMode(), stage::InterfaceMode::Windowed);
        QVERIFY(!stage->menu().marks().fullScreen->isChecked());
        QCOMPARE(run.setting("zbt", "界面大小"), QStringLiteral("窗口"));
        stage->menu().marks().fullScreen->trigger();
        QCOMPARE(stage->layout().interfaceMode(), stage::InterfaceMode::FullScreen);
    }

    // Every row runs the test with its own run directory and stage. The names are object names,
    // looked up with findChild.
    void aRightPressOpensThePopup_data() {
        QTest::addColumn<QString>("control"); // empty: the window's own surface
        QTest::newRow("stage") << QString();
        for (const char* name : {"透明标签_主标题", "透明标签_副标题", "透明标签_恭喜",
                                 "透明标签_中奖人", "透明标签_抽取进度", "动画框_奖品图片"}) {
            QTest::newRow(name) << QString::fromUtf8(name);
        }
    }
    void aRightPressOpensThePopup() {
        QFETCH(QString, control);
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        // The test needs the window really on screen: the popup is placed in global coordinates
        // and the bare point is searched among visible children.
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        QWidget* target = stage.get();
        QPoint point;
        if (control.isEmpty()) {
            const auto bare = bareStagePoint(*stage);
            QVERIFY(bare);
            point = *bare;
        } else {
            target = stage->findChild<QWidget*>(control);
            QVERIFY(target != nullptr);
            // The control is made visible and brought to the front, so the press at (2, 2) stands
            // for one a user could make even if the control starts hidden or covered.
            target->show();
            target->raise();
            point = QPoint(2, 2);
        }
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        // A press without a release is enough to open the menu. The call returns while the menu is
        // open, so the menu must not run a blocking loop of its own; if it did, the test would
        // hang here.
        QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, point);
        QCOMPARE(QApplication::activePopupWidget(),
                 static_cast<QWidget*>(stage_test::mainMenu(*stage)));
        // The menu's corner lies 3 pixels right of and below the press: a press at global (5, 5)
        // puts it at (8, 8). Qt moves a popup that would leave the screen, so the position is
        // compared only when the whole menu fits.
        const QPoint corner = target->mapToGlobal(point) + QPoint(3, 3);
        const QRect screen = stage_test::mainMenu(*stage)->screen()->availableGeometry();
        if (screen.contains(QRect(corner, stage_test::mainMenu(*stage)->size()))) {
            QCOMPARE(stage_test::mainMenu(*stage)->pos(), corner);
        }
        stage_test::mainMenu(*stage)->close();
        QVERIFY(QApplication::activePopupWidget() == nullptr);
    }

    // These controls keep the right button to themselves: neither the stage's menu nor one of
    // their own may appear over them.
    void theOtherControlsIgnoreTheRightButton_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"组合框1", "超级按钮_开始", "超级按钮_停止", "透明标签_奖项等级",
                                 "透明标签_奖品名称", "透明标签_按钮移动", "外形框1", "分组框1",
                                 "编辑框_奖项1", "选择框_屏蔽", "按钮_保存"}) {
            QTest::newRow(name) << QString::fromUtf8(name);
        }
        // Not an object name but a marker: the test turns it into the line edit inside the level
        // box, a separate widget that receives its own mouse events.
        QTest::newRow("level box text field") << QStringLiteral("level box text field");
    }
    void theOtherControlsIgnoreTheRightButton() {
        QFETCH(QString, control);
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        // Opened for every row, so that the controls on the panel are on show as well when their
        // turn comes.
        stage->settingsPanel().showPanel();
        QWidget* target = control == QStringLiteral("level box text field")
                              ? stage->controls().levelBox->lineEdit()
                              : stage->findChild<QWidget*>(control);
        QVERIFY(target != nullptr);
        target->show();
        // The middle: the buttons' rounded corners are outside them, on the stage.
        const QPoint point = target->rect().center();
        // Both halves of the click are sent, so a menu that opened on the release would be noticed
        // too.
        QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, point);
        QTest::mouseRelease(target, Qt::RightButton, Qt::NoModifier, point);
        bool popupSeen = false;
        closePopup(popupSeen);
        // Nor a menu of the control's own (a context menu would run its own loop: the timer
        // closes it so that the test goes on and sees it).
        QTimer::singleShot(0, stage.get(), [&popupSeen] { closePopup(popupSeen); });
        // The context menu request is sent by hand to reach built-in menus, such as the editing
        // menu that a QLineEdit offers by default.
        QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, point, target->mapToGlobal(point));
        QApplication::sendEvent(target, &menuRequest);
        // Lets the zero timer run if the request opened no loop of its own. Without this the timer
        // would not have fired yet and a popup that is still open would go unnoticed.
        QCoreApplication::processEvents();
        QVERIFY(!popupSeen);
    }

    void thePopupOpensWhileACycleRolls() {
        RunDirectory run;
        run.prepare();
        writeTwoLevels(run);
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        stage->show();
        QVERIFY(QTest::qWaitForWindowExposed(stage.get()));
        // The level comes first, since a draw needs one. The check on rolling below makes sure
        // that the press really falls into a running cycle and not on a resting stage.
        stage->draw().chooseLevel(QStringLiteral("一等奖"));
        stage->draw().startCommand();
        QVERIFY(stage->session().rolling);
        QTest::mousePress(stage->controls().winners, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(QApplication::activePopupWidget(),
                 static_cast<QWidget*>(stage_test::mainMenu(*stage)));
        stage_test::mainMenu(*stage)->close();
        // Ends the cycle before the stage is destroyed.
        stage->draw().stopCommand();
    }

    void theForfeitEntryGivesAPlaceBack() {
        RunDirectory run;
        run.prepare();
        writeTwoLevels(run);
        // Three winners of 一等奖 were drawn before the restart.
        run.writeText("进度.a", QStringLiteral("张三\r\n李四\r\n王五\r\n"));
        run.writeText("抽奖结果.txt", QStringLiteral("一等奖：张三 李四 王五\r\n"));
        run.setSetting("jindu", "计数2", QStringLiteral("3"));
        // Questions asked during the start are answered from the queue, so this must be queued
        // before the stage is created. The same holds for commands: trigger() runs the whole
        // dialogue, so its answers are queued ahead.
        prompt_.queueAnswer(core::Answer::Yes); // resume
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        core::DrawSession& s = stage->session();

        prompt_.queueAnswer(core::Answer::Ok);
        command(*stage, "当前某中奖人放弃")->trigger();
        QCOMPARE(prompt_.shownMessages().last(),
                 QStringLiteral("信息：|没有选择抽奖等级！请选择！"));

        stage->draw().chooseLevel(QStringLiteral("一等奖"));
        // The next winner's number is the drawn count plus one: three were restored, so the next
        // is the fourth.
        QCOMPARE(s.nextOrdinal, 4);
        // Both labels are filled so that their clearing at the end can be seen; left empty, they
        // would pass the last checks without proving anything.
        stage->controls().winners->setText(QStringLiteral("王五"));
        stage->controls().congrats->setText(QStringLiteral("恭喜："));
        // The results line was written by hand: 李四 is no winner line of 一等奖, so the
        // forfeit asks first; 否 changes nothing, 是 goes on.
        prompt_.queueText(QStringLiteral("李四"));
        prompt_.queueAnswer(core::Answer::No);
        command(*stage, "当前某中奖人放弃")->trigger();
        QCOMPARE(prompt_.shownMessages().last(),
                 QStringLiteral("请确认放弃领奖|“李四”不是一等奖现在的中奖人（一等奖 已抽取3名）。"
                                "\r\n\r\n仍要记为放弃领奖，让一等奖空出一个名额吗？"));
        // After 否 the count and the label must be as before, which also gives the second attempt
        // the same starting point.
        QCOMPARE(s.nextOrdinal, 4);
        QCOMPARE(stage->controls().winners->text(), QStringLiteral("王五"));
        prompt_.queueText(QStringLiteral("李四"));
        prompt_.queueAnswer(core::Answer::Yes);
        command(*stage, "当前某中奖人放弃")->trigger();

        // One place is free again: the drawn count falls from 3 to 2, so the next number falls
        // from 4 to 3, and finishedMark follows the count.
        QCOMPARE(s.nextOrdinal, 3);
        QCOMPARE(s.levels[1].drawnCount, 2);
        QCOMPARE(s.levels[1].finishedMark, 2);
        const QString progress = QStringLiteral("一等奖 已抽取2名");
        QCOMPARE(stage->controls().progress->text(), progress);
        // The width is 11 pixels for each GBK byte. The text has seven Chinese characters of two
        // bytes, a space and a digit, so 16 bytes and 176 pixels.
        QCOMPARE(stage->controls().progress->width(), int(11 * toolkit::toGbk(progress).size()));
        // The forfeit is appended as a line of its own and the original results line stays. 进度.a
        // is unchanged too and still holds 李四: the place is given back, not the name.
        const std::string expected = gbk("一等奖：张三 李四 王五\r\n（李四---放弃领奖）\r\n");
        QCOMPARE(s.results, expected);
        QCOMPARE(platform::readFile(run.file("抽奖结果.txt")).value_or("<none>"), expected);
        QCOMPARE(platform::readFile(run.file("进度.a")).value_or("<none>"),
                 gbk("张三\r\n李四\r\n王五\r\n"));
        QCOMPARE(stage->controls().winners->text(), QString());
        QCOMPARE(stage->controls().congrats->text(), QString());
    }

    void theResultsAreExportedAndOpened() {
        RunDirectory run;
        run.prepare();
        run.writeText("抽奖结果.txt", QStringLiteral("旧的结果\r\n"));
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        // Set straight in the session, so that memory and file differ. The export must write the
        // session's text and replace the old file as a whole, not append to it.
        stage->session().results = gbk("李四  ------  一等奖\r\n");
        command(*stage, "导出中奖结果")->trigger();
        QCOMPARE(platform::readFile(run.file("抽奖结果.txt")).value_or("<none>"),
                 gbk("李四  ------  一等奖\r\n"));
        // The request to open the file is collected in the record, with the full path of the
        // exported file.
        QCOMPARE(recorded.opened, QStringList{QString::fromStdString(run.file("抽奖结果.txt"))});
    }

    void theListFingerprintStaysOverTheStageUntilAKey() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        // The expected hash is taken from the file's raw bytes, so a change of encoding or line
        // ends would give another fingerprint.
        const std::string sha =
            platform::sha256Hex(platform::readFile(run.file("抽奖号码库.txt")).value());
        command(*stage, "显示名单指纹")->trigger();
        auto* banner = stage->findChild<QLabel*>(QStringLiteral("标签_名单指纹"));
        QVERIFY(banner != nullptr);
        // isVisibleTo asks whether the banner would be visible if the stage were. The test never
        // shows the stage itself, so isVisible would not be a reliable question here.
        QVERIFY(banner->isVisibleTo(stage.get()));
        QCOMPARE(banner->geometry(), stage->rect());
        // The banner must carry two forms: the one made by fingerprintOf and the full hash.
        QVERIFY2(banner->text().contains(QString::fromStdString(event::fingerprintOf(sha))),
                 qPrintable(banner->text()));
        QVERIFY(banner->text().contains(QString::fromStdString(sha)));
        QTest::keyClick(banner, Qt::Key_Space);
        // An object given to deleteLater stays a child until its deferred delete is handled.
        // Sending these events by hand makes the search below see the final state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(stage->findChild<QLabel*>(QStringLiteral("标签_名单指纹")) == nullptr);
        // The key only hid the fingerprint: nothing rolls.
        QVERIFY(!stage->session().rolling);
    }

    void theNonWinnersAreListedBehindTheSplash() {
        RunDirectory run;
        run.prepare();
        run.writeText("未中奖名单.txt", QStringLiteral("旧\r\n"));
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        // Index 1 is the second of the three names 张三, 李四, 王五, so 张三 and 王五 remain to be listed.
        stage->session().pool.removeAt(1); // 李四 was drawn
        SplashWatch watch;
        qApp->installEventFilter(&watch);
        command(*stage, "查看未中奖名单")->trigger();
        // Taken off right after the command, so that only splash windows shown while it ran are
        // counted.
        qApp->removeEventFilter(&watch);

        QCOMPARE(watch.shown, QStringList{QStringLiteral("正在导出，请稍后...")});
        // The old file is gone and none has taken its place: the names are in the list window, not
        // in the run directory.
        QVERIFY(!platform::fileExists(run.file("未中奖名单.txt")));
        auto* list = stage->findChild<results::ListWindow*>();
        QVERIFY(list != nullptr);
        QVERIFY(list->isVisible());
        // Carriage returns are removed, so the comparison depends on the names, their order and
        // the closing line break, not on the kind of line end.
        QCOMPARE(list->text().remove(QLatin1Char('\r')), QStringLiteral("张三\n王五\n"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(stage->findChild<stage::SplashWindow*>() == nullptr);
        list->close();
    }

    void initializationResetsTheRunDirectoryAndRestarts() {
        RunDirectory run;
        run.prepare();
        // The directory holds something for each effect of the initialization: a picture and an
        // older backup it must overwrite, a saved draw to delete, a password to clear and a zbt
        // text to keep.
        run.writeBytes("底图.jpg", jpeg(Qt::darkRed));
        run.writeText("底图_bak.jpg", QStringLiteral("older backup"));
        run.writeText("进度.a", QStringLiteral("张三\r\n"));
        run.writeText("抽奖结果.txt", QStringLiteral("张三  ------  一等奖\r\n"));
        run.setSetting("zbt", "password", QStringLiteral("$pbkdf2-sha256$1$00$00"));
        run.setSetting("zbt", "zbt", QStringLiteral("年会"));
        Recorded recorded;
        bool listFree = false;
        bool instanceFree = false;
        // Called just before the new instance is recorded as started. Each open is a trial whose
        // lock is released at once, and it succeeds only if the stage has already let go of that
        // file.
        recorded.beforeStart = [&] {
            listFree = platform::ExclusiveFile::open(run.file("抽奖号码库.txt")).has_value();
            instanceFree = platform::ExclusiveFile::open(run.file("config.ini")).has_value();
        };
        prompt_.queueAnswer(core::Answer::No); // no resume
        prompt_.queueAnswer(core::Answer::Ok); // given up, the saved draw kept aside
        auto stage = startedOperatorStage(run, prompt_, recorded);
        QVERIFY(stage->appearance().hasBackgroundPicture());
        stage->settingsPanel().showPanel();
        // The number is typed but no save button is pressed. It still appears in the rewritten
        // settings, so the initialization takes the quotas from the panel's fields. selectAll
        // makes the typed digit replace the old text.
        auto* quota = find<QLineEdit>(*stage, "编辑框_奖项人数1");
        quota->selectAll();
        QTest::keyClicks(quota, QStringLiteral("1"));
        // Read before the command, because the file is afterwards found only under its backup
        // name.
        const std::string picture = platform::readFile(run.file("底图.jpg")).value_or("");

        prompt_.queueAnswer(core::Answer::Ok); // confirm
        prompt_.queueAnswer(core::Answer::Ok); // done
        command(*stage, "软件初始化")->trigger();

        // The first two messages belong to the start, the declined resume and its notice, so the
        // comparison begins at the third. Each entry is the title and the text joined by a bar.
        QCOMPARE(
            prompt_.shownMessages().mid(2),
            (QStringList{QStringLiteral("确定初始化？|初始化以后界面布局及背景图将需要重新设置(同时"
                                        "抽奖进度被清除，将重新开始抽奖)！"),
                         QStringLiteral("信息：|初始化完毕，抽奖系统将重新启动！")}));
        const std::string settingsText = platform::readFile(run.file("peizhi.a")).value_or("");
        // The file is compared as GBK bytes and must begin with the quotas: 1 as typed, and an
        // empty value for the second level, which was never set.
        QVERIFY(settingsText.starts_with(gbk("[zbt]\r\n特等奖人数=1\r\n一等奖人数=\r\n")));
        QVERIFY(settingsText.find(gbk("\r\nzbt=年会\r\n")) != std::string::npos);
        QCOMPARE(run.setting("zbt", "界面大小"), QStringLiteral("全屏"));
        QCOMPARE(run.setting("zbt", "password"), QString());
        QVERIFY(!platform::fileExists(run.file("进度.a")));
        QVERIFY(!platform::fileExists(run.file("抽奖结果.txt")));
        QVERIFY(!platform::fileExists(run.file("底图.jpg")));
        // The backup now holds the bytes of the former background picture; the older backup has
        // been overwritten.
        QCOMPARE(platform::readFile(run.file("底图_bak.jpg")).value_or(""), picture);
        QVERIFY(!stage->appearance().hasBackgroundPicture());

        // The new instance starts with both locks free, then this one ends.
        QCOMPARE(recorded.started.size(), std::size_t(1));
        QCOMPARE(recorded.started[0].program, QCoreApplication::applicationFilePath());
        // The run directory is handed over as the only argument, so the new instance opens the
        // same event.
        QCOMPARE(recorded.started[0].arguments, QStringList{run.path()});
        QCOMPARE(recorded.started[0].directory, QDir::currentPath());
        QVERIFY(listFree);
        QVERIFY(instanceFree);
        QCOMPARE(recorded.exitCodes, std::vector<int>{0});
        // No exit question follows, and the settings file stays plain.
        QVERIFY(stage->close());
        // Two messages from the start and two from the initialization make four. A fifth would
        // mean that closing asked something.
        QCOMPARE(prompt_.shownMessages().size(), 4);
        QCOMPARE(run.setting("zbt", "界面大小"), QStringLiteral("全屏"));
    }

    void cancelledInitializationChangesNothing() {
        RunDirectory run;
        run.prepare();
        run.writeBytes("底图.jpg", jpeg(Qt::darkRed));
        run.writeText("进度.a", QStringLiteral("张三\r\n"));
        Recorded recorded;
        prompt_.queueAnswer(core::Answer::No); // no resume
        prompt_.queueAnswer(core::Answer::Ok); // given up, the saved draw kept aside
        auto stage = startedOperatorStage(run, prompt_, recorded);
        // Taken after the start, so that anything the start itself writes to the settings is not
        // blamed on the cancelled command.
        const auto settingsBefore = platform::readFile(run.file("peizhi.a"));
        prompt_.queueAnswer(core::Answer::Cancel);
        command(*stage, "软件初始化")->trigger();
        QVERIFY(platform::fileExists(run.file("进度.a")));
        QVERIFY(platform::fileExists(run.file("底图.jpg")));
        QCOMPARE(platform::readFile(run.file("peizhi.a")), settingsBefore);
        QVERIFY(stage->appearance().hasBackgroundPicture());
        QVERIFY(recorded.started.empty());
        QVERIFY(recorded.exitCodes.empty());
        // The lock on config.ini cannot be taken, so the running instance still holds it and has
        // not begun to shut down.
        QVERIFY(!platform::ExclusiveFile::open(run.file("config.ini")));
    }

    // 公证模式…: the commitment kept and logged before the first draw; each Stop then asks for
    // the notary's code and draws from it; once drawn, the mode cannot be changed.
    void notaryModeAsksForTheNotarysCodeAtEachStop() {
        RunDirectory run;
        run.prepare();
        writeTwoLevels(run);
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        // 64 hexadecimal digits, the length of a SHA-256. The text is entered with leading spaces
        // and in capitals, and must be kept trimmed and in lower case.
        const QString commitment(64, QLatin1Char('a'));

        prompt_.queueText(QStringLiteral("  ") + commitment.toUpper());
        prompt_.queueAnswer(core::Answer::Ok);
        command(*stage, "公证模式…")->trigger();
        QCOMPARE(run.setting("gongzheng", "公证承诺"), commitment);
        // A reference to the live log, so the later checks see each press and batch as it is
        // added.
        const event::AuditLog& log = stage->folder().records.auditLog();
        QCOMPARE(QString::fromStdString(log.commitment()), commitment);

        stage->draw().chooseLevel(QStringLiteral("一等奖"));
        prompt_.queueText(QStringLiteral("1234"));     // not a code: asked again
        prompt_.queueAnswer(core::Answer::Ok);         // the message that says so
        prompt_.queueText(QStringLiteral("31415926")); // the sheet's first code
        stage->draw().startCommand();
        stage->draw().stopCommand();
        // The batch may reach the log only after stopCommand has returned. QTRY_COMPARE keeps the
        // event loop running until the value matches or its time is up, and the file is read only
        // after that.
        QTRY_COMPARE(log.batchCount(), std::size_t{1});
        QVERIFY(prompt_.shownMessages().last().contains(QStringLiteral("8 位数字")));
        const std::string text = platform::readFile(run.file("抽奖审计.jsonl")).value_or("");
        // The rejected 1234 has not used up a press: the batch still belongs to press 1.
        QVERIFY(text.find("\"seedBy\":\"notary\",\"press\":1,") != std::string::npos);
        QVERIFY(text.find("\"code\":\"31415926\"") != std::string::npos);

        // The code box cancelled: press 2 and its line of the sheet are used up, the third
        // press asks for the third code.
        prompt_.queueText(std::nullopt);
        prompt_.queueAnswer(core::Answer::Ok); // no seed: nothing drawn
        stage->draw().startCommand();
        stage->draw().stopCommand();
        // The cancelled press is counted and then closed: two presses, none open, and still one
        // batch.
        QTRY_COMPARE(log.pressCount(), std::uint64_t{2});
        QTRY_COMPARE(log.openPress(), std::uint64_t{0});
        QCOMPARE(log.batchCount(), std::size_t{1});
        prompt_.queueText(QStringLiteral("16180339"));
        stage->draw().startCommand();
        stage->draw().stopCommand();
        QTRY_COMPARE(log.batchCount(), std::size_t{2});
        // Presses and batches are numbered apart. The cancelled press keeps its number, so the
        // second batch belongs to press 3, and the codeLine of 3 keeps in step with the press.
        QCOMPARE(log.lastBatchPress(), std::uint64_t{3});
        const std::string after = platform::readFile(run.file("抽奖审计.jsonl")).value_or("");
        QVERIFY(after.find("\"type\":\"cancel\",") != std::string::npos);
        QVERIFY(after.find(",\"codeLine\":3}") != std::string::npos);
        QVERIFY(after.find("\"seedBy\":\"notary\",\"press\":3,") != std::string::npos);
        QVERIFY(after.find("\"code\":\"16180339\"") != std::string::npos);

        prompt_.queueAnswer(core::Answer::Ok);
        command(*stage, "公证模式…")->trigger();
        QCOMPARE(prompt_.shownMessages().last(),
                 QStringLiteral("公证模式|公证模式只能在第一次抽奖之前开启。"));
    }

    // 签到地址…: one of the laptop's addresses is kept in section qiandao; a text that names
    // none of them changes nothing; cleared, the choice goes back to the automatic one.
    void theCheckInAddressIsChosenAmongTheLaptops() {
        RunDirectory run;
        run.prepare();
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        // The addresses differ from machine to machine, so they are asked at run time. Without a
        // network the command can only say so, which is checked on its own before the test ends
        // early.
        const auto addresses = platform::interfaceAddresses();
        if (addresses.empty()) {
            prompt_.queueAnswer(core::Answer::Ok);
            command(*stage, "签到地址…")->trigger();
            QVERIFY(prompt_.shownMessages().last().contains(QStringLiteral("没有连上任何网络")));
            QCOMPARE(run.setting("qiandao", "地址"), QString());
            return;
        }
        const QString address = QString::fromStdString(addresses.back().address);
        // The answer has the form of address and interface name in full-width brackets; only the
        // address may reach the setting.
        prompt_.queueText(address + QStringLiteral("（") +
                          QString::fromStdString(addresses.back().interfaceName) +
                          QStringLiteral("）"));
        command(*stage, "签到地址…")->trigger();
        QCOMPARE(run.setting("qiandao", "地址"), address);

        // This address is from a range reserved for documentation, so a real interface should not
        // have it.
        prompt_.queueText(QStringLiteral("203.0.113.254"));
        prompt_.queueAnswer(core::Answer::Ok);
        command(*stage, "签到地址…")->trigger();
        QCOMPARE(prompt_.shownMessages().last(),
                 QStringLiteral("签到|这台电脑没有地址 203.0.113.254，签到地址没有改变。"));
        QCOMPARE(run.setting("qiandao", "地址"), address);

        // An empty text is an answer and clears the choice, unlike std::nullopt, which stands for
        // a cancelled box.
        prompt_.queueText(QString());
        command(*stage, "签到地址…")->trigger();
        QCOMPARE(run.setting("qiandao", "地址"), QString());
    }

    void theChosenMirrorIsKeptAndBroughtUpToDate() {
        RunDirectory run;
        run.prepare();
        run.writeBytes("底图.jpg", jpeg(Qt::darkRed));
        QTemporaryDir mirror;
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);
        const stage::StageMirror* keeper = stage->mirror();
        QVERIFY(keeper != nullptr);
        QCOMPARE(keeper->statusText(), QStringLiteral("未设置备份位置"));
        QVERIFY(!keeper->mark()->isVisibleTo(stage.get()));

        // A cancelled folder choice must leave the setting empty.
        prompt_.queueFile(std::nullopt);
        command(*stage, "备份位置…")->trigger();
        QCOMPARE(run.setting("beifen", "镜像目录"), QString());

        prompt_.queueFile(mirror.path());
        command(*stage, "备份位置…")->trigger();
        QCOMPARE(run.setting("beifen", "镜像目录"), mirror.path());
        // The copy may finish after the command has returned, so its state is waited for. Nothing
        // has been drawn yet, which makes it batch 0.
        QTRY_COMPARE(keeper->statusText(), QStringLiteral("已备份（第 0 批）"));
        for (const char* name : {"抽奖号码库.txt", "底图.jpg", "peizhi.a"}) {
            QCOMPARE(platform::readFile(QDir(mirror.path()).filePath(name).toStdString()),
                     platform::readFile(run.file(name)));
        }
        // A few pixels in the stage's corner, nowhere near what the audience reads.
        const QWidget* mark = keeper->mark();
        QVERIFY(mark->isVisibleTo(stage.get()));
        // At most 64 square pixels, for example 8 by 8. The checks below keep the mark within the
        // stage and its left and top edges less than 16 pixels from the right and bottom: on a
        // stage 1920 wide, left must exceed 1904.
        QVERIFY(mark->width() * mark->height() <= 64);
        QVERIFY(stage->rect().contains(mark->geometry()));
        QVERIFY(mark->geometry().left() > stage->width() - 16);
        QVERIFY(mark->geometry().top() > stage->height() - 16);
        QCOMPARE(mark->toolTip(), QStringLiteral("已备份（第 0 批）"));

        // A folder gone: the draw is not concerned, the state says why.
        QVERIFY(mirror.remove());
        // Choosing the same path again starts a new attempt, which now finds no folder there.
        prompt_.queueFile(mirror.path());
        command(*stage, "备份位置…")->trigger();
        QTRY_COMPARE(keeper->statusText(), QStringLiteral("备份失败：找不到备份位置"));
        QCOMPARE(mark->toolTip(), QStringLiteral("备份失败：找不到备份位置"));
    }

    void anotherEventFolderIsOpenedAfterTheExitQuestion() {
        RunDirectory run;
        run.prepare();
        RunDirectory other;
        other.prepare();
        QTemporaryDir empty;
        Recorded recorded;
        auto stage = startedOperatorStage(run, prompt_, recorded);

        // Not an event folder, or this one: said, and nothing else happens.
        prompt_.queueFile(empty.path());
        prompt_.queueAnswer(core::Answer::Ok);
        command(*stage, "打开活动文件夹…")->trigger();
        prompt_.queueFile(run.path());
        prompt_.queueAnswer(core::Answer::Ok);
        command(*stage, "打开活动文件夹…")->trigger();
        // The whole list is compared, so the start of this stage must have shown no message of its
        // own.
        QCOMPARE(
            prompt_.shownMessages(),
            (QStringList{QStringLiteral("信息：|所选文件夹里没有 抽奖号码库.txt，不是活动文件夹。"),
                         QStringLiteral("信息：|这就是正在使用的活动文件夹。")}));
        // The exit question cancelled: the program stays.
        prompt_.queueFile(other.path());
        prompt_.queueAnswer(core::Answer::Cancel);
        command(*stage, "打开活动文件夹…")->trigger();
        QVERIFY(recorded.started.empty());
        QVERIFY(recorded.exitCodes.empty());

        bool instanceFree = false;
        // The lock on this folder's config.ini must be released before the other instance is
        // started.
        recorded.beforeStart = [&] {
            instanceFree = platform::ExclusiveFile::open(run.file("config.ini")).has_value();
        };
        prompt_.queueFile(other.path());
        prompt_.queueAnswer(core::Answer::Yes);
        command(*stage, "打开活动文件夹…")->trigger();
        QCOMPARE(recorded.started.size(), std::size_t(1));
        QCOMPARE(recorded.started[0].program, QCoreApplication::applicationFilePath());
        QCOMPARE(recorded.started[0].arguments, QStringList{other.path()});
        QVERIFY(instanceFree);
        // The exit is recorded with its code and the test goes on, so the order can be checked:
        // one start with the other folder as argument, then code 0.
        QCOMPARE(recorded.exitCodes, std::vector<int>{0});
    }

  private:
    // A member, so that it outlives the stage that each test creates as a local variable.
    test_support::ScriptedPrompt prompt_;
};

// Creates the QApplication that widgets need and runs all private slots. The test class is
// declared in a source file, so the generated moc code has to be included after it.
QTEST_MAIN(MainMenuTest)
#include "main_menu_test.moc"
