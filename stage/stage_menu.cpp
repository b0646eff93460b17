/*
 * Builds the stage's popup menu and routes each item to the controller that does the work. The
 * constructor makes the check-marked actions first, so that other parts can set them through
 * marks() before a menu exists. install() then takes the controllers from the stage, fills the
 * menu and its submenus, and sets up the filter that turns a right press into popup(). Until
 * install() has run, menu_ and screens_ are null, so popup() and screens() must not be called
 * earlier. Commands read the session when they are triggered, not when the menu is built.
 */
#include "stage_menu.h"

#include "operator_ui/event_folder_choice.h"
#include "operator_ui/notary_mode.h"
#include "results/exports.h"
#include "results/table_export.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "stage/checkin_controller.h"
#include "stage/draw_controller.h"
#include "stage/list_fingerprint.h"
#include "stage/list_importer.h"
#include "stage/operator_console.h"
#include "stage/press_filter.h"
#include "stage/qt_stage.h"
#include "stage/settings_panel_controller.h"
#include "stage/software_reset.h"
#include "stage/splash_window.h"
#include "stage/stage_appearance.h"
#include "stage/stage_exit.h"
#include "stage/stage_layout.h"
#include "stage/stage_mirror.h"
#include "stage/stage_screens.h"
#include "stage/stage_window.h"
#include "stage/user_guide.h"
#include "toolkit/transparent_label.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <functional>

namespace stage {

namespace {

// The offset of the popup's top-left corner from the pointer.
constexpr QPoint kPopupOffset(3, 3);

// The label doubles as the object name, so an item can be looked up by its text. The command takes
// no argument, so the checked state that triggered carries is dropped.
QAction* addCommand(QMenu* menu, const char* text, std::function<void()> command) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromUtf8(text));
    // The menu is the connection's context: when it is destroyed the connection goes too, and the
    // references held by the command are not used afterwards.
    QObject::connect(action, &QAction::triggered, menu, std::move(command));
    return action;
}

// The owner may differ from the menu that shows the action, which lets the marks exist before the
// menu. setChecked() does not emit triggered, so a starting state runs no command.
QAction* checkAction(QObject* owner, const char* text, bool checked) {
    auto* action = new QAction(QString::fromUtf8(text), owner);
    action->setObjectName(QString::fromUtf8(text));
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

QMenu* addSubmenu(QMenu* menu, const char* text) {
    QMenu* submenu = menu->addMenu(QString::fromUtf8(text));
    submenu->setObjectName(QString::fromUtf8(text));
    return submenu;
}

// A check-marked item; the operation sets the marks itself.
void addMarked(QMenu* menu, QAction* action, std::function<void()> command) {
    // A click flips the action's own mark before triggered arrives, and no action group clears its
    // neighbours. After 左对齐 is clicked, 居中 stays checked until the operation resets it.
    menu->addAction(action);
    QObject::connect(action, &QAction::triggered, menu, std::move(command));
}

} // namespace

// The marks are filled by position, so this list must keep the field order of MenuMarks; a swap
// would compile and tie items to the wrong commands. The starting marks are centred, music on and
// full screen, the last agreeing with StageLayout's initial mode.
StageMenu::StageMenu(StageWindow& stage)
    : stage_(stage), marks_{checkAction(&stage, "居中", true),
                            checkAction(&stage, "左对齐", false),
                            checkAction(&stage, "右对齐", false),
                            checkAction(&stage, "启用背景音乐", true),
                            checkAction(&stage, "禁用背景音乐", false),
                            checkAction(&stage, "窗口", false),
                            checkAction(&stage, "全屏", true)} {}

// Must run once, after the controllers exist. The local names are references, so lambdas that
// capture them refer to the objects themselves and stay valid after this method returns; those
// objects have to outlive the menu.
void StageMenu::install() {
    StageWindow& stage = stage_;
    StageAppearance& look = stage.appearance();
    StageLayout& layout = stage.layout();
    DrawController& draw = stage.draw();
    SettingsPanelController& panel = stage.settingsPanel();
    CheckInController& checkIn = stage.checkIn();
    toolkit::QtPrompt& prompt = stage.prompt();
    event::EventFolder& folder = stage.folder();
    const StageEnvironment& environment = stage.environment();
    // The menu 更换 of the window, never shown as a menu bar: its items are the popup.
    QMenu* menu = new QMenu(QStringLiteral("更换"), &stage);
    // The menu is a child of the stage and is destroyed with it.
    menu->setObjectName(QStringLiteral("mainMenu"));
    addCommand(menu, "更换主标题", [&look] { look.changeMainTitle(); });
    addCommand(menu, "更换副标题", [&look] { look.changeSubtitle(); });
    addCommand(menu, "奖项设置", [&panel] { panel.openPasswordWindow(); });

    QMenu* results = addSubmenu(menu, "抽奖结果");
    addCommand(results, "查看中奖结果", [&draw] { draw.showResultsWindow(); });
    addCommand(results, "导出中奖结果", [this] { exportResults(); });
    addCommand(results, "查看未中奖名单", [this] { showNonWinners(); });
    addCommand(results, "显示名单指纹", [&stage] {
        showListFingerprint(stage, stage.folder().records.auditLog(),
                            stage.environment().screenSize.height());
    });
    // The leading :: is needed because the local submenu named results hides the namespace. The
    // results are read at the click, so draws made since start-up are included.
    addCommand(results, "导出为 Excel…", [&] {
        ::results::exportResultsTable(prompt, environment.runDirectory, folder.session.results,
                                      ::results::TableFormat::Xlsx);
    });
    addCommand(results, "导出为 CSV…", [&] {
        ::results::exportResultsTable(prompt, environment.runDirectory, folder.session.results,
                                      ::results::TableFormat::Csv);
    });

    QMenu* background = addSubmenu(menu, "背景图控制");
    addCommand(background, "更换背景图", [&look] { look.chooseBackgroundPicture(); });
    addCommand(background, "取消背景图", [&look] { look.removeBackgroundPicture(); });
    addCommand(background, "选择纯色背景", [&look] { look.chooseBackgroundColour(); });

    QMenu* music = addSubmenu(menu, "背景音乐控制");
    addCommand(music, "更换背景音乐", [&look] { look.chooseMusic(); });
    addMarked(music, marks_.musicOn, [&look] { look.setMusicEnabled(true); });
    addMarked(music, marks_.musicOff, [&look] { look.setMusicEnabled(false); });

    QMenu* fonts = addSubmenu(menu, "字体颜色设置");
    addCommand(fonts, "主标题", [&look] { look.chooseFont(TextRole::MainTitle); });
    addCommand(fonts, "副标题", [&look] { look.chooseFont(TextRole::Subtitle); });
    addCommand(fonts, "滚动及抽取结果", [&look] { look.chooseFont(TextRole::WinnersText); });
    addCommand(fonts, "恭喜提示", [&look] { look.chooseFont(TextRole::CongratsText); });

    QMenu* alignment = addSubmenu(menu, "中奖结果对齐方式");
    // The numbers are the alignment codes, not menu positions: 1 centres, 0 aligns left and 2
    // aligns right.
    addMarked(alignment, marks_.alignCentre, [&look] { look.setWinnerAlignment(1); });
    addMarked(alignment, marks_.alignLeft, [&look] { look.setWinnerAlignment(0); });
    addMarked(alignment, marks_.alignRight, [&look] { look.setWinnerAlignment(2); });

    addCommand(menu, "最小化界面", [&look] { look.minimizeStage(); });

    QMenu* size = addSubmenu(menu, "界面大小");
    addMarked(size, marks_.windowed,
              [&layout] { layout.applyInterfaceMode(InterfaceMode::Windowed); });
    addMarked(size, marks_.fullScreen,
              [&layout] { layout.applyInterfaceMode(InterfaceMode::FullScreen); });
    // The constructor already adds one entry for each connected screen, so they come after 窗口 and
    // 全屏. The command appended next becomes the entry before which later rebuilds insert: a
    // projector plugged in afterwards appears above 按屏幕排版, not below 大奖特写.
    screens_ = new StageScreens(stage, size);
    screens_->setTrailingEntry(
        addCommand(size, "按屏幕排版", [&layout] { layout.layOutForScreen(); }));
    // Unlike the items in marks_, this one keeps its own mark. It starts from the view's present
    // state, and when the command runs isChecked() is already the new choice, which goes to the
    // view and then to the settings.
    QAction* reveal = checkAction(size, "大奖特写", draw.stageView().topPrizeReveal());
    addMarked(size, reveal, [&stage, &draw, reveal] {
        draw.stageView().setTopPrizeReveal(reveal->isChecked());
        stage.settingsFile().writeValue(settings::keys::zbt, settings::keys::topPrizeReveal,
                                        settings::encodeFlag(reveal->isChecked()));
    });

    addCommand(menu, "当前某中奖人放弃", [&draw] { draw.forfeitWinner(); });
    addCommand(menu, "软件初始化", [&stage] { initializeSoftware(stage); });
    addCommand(menu, "退出", [&stage] { stage.stageExit().requestExit(); });
    QAction* console = menu->addAction(QStringLiteral("操作台"));
    console->setObjectName(QStringLiteral("操作台"));
    // Takes the console's action and the screens, so it has to come after screens_ is set.
    new OperatorConsoleSwitch(stage, *screens_, console);
    addCommand(menu, "导入参与名单…", [&] {
        // A new importer is made for each click, with the parent window of that moment, and lasts
        // until run() returns.
        ListImporter({prompt.parentWindow(), prompt, folder.session, folder.records,
                      folder.candidateList, environment.runDirectory, environment.localTime})
            .run();
    });
    addCommand(menu, "开始签到", [&checkIn] { checkIn.open(); });
    addCommand(menu, "结束签到", [&checkIn] { checkIn.close(); });
    // Made by hand because addCommand drops the checked state, which setWinnersPage needs.
    QAction* winnersPage = menu->addAction(QStringLiteral("中奖名单网页"));
    winnersPage->setObjectName(QStringLiteral("中奖名单网页"));
    winnersPage->setCheckable(true);
    QObject::connect(winnersPage, &QAction::triggered, &stage,
                     [&checkIn](bool on) { checkIn.setWinnersPage(on); });
    addCommand(menu, "备份位置…", [&stage] {
        // Without a mirror the command does nothing.
        if (StageMirror* mirror = stage.mirror()) {
            mirror->chooseFolder();
        }
    });
    addCommand(menu, "打开活动文件夹…", [&stage] {
        const auto folder =
            operator_ui::chooseEventFolder(stage.prompt(), stage.environment().runDirectory);
        // The exit is requested only once a folder has been chosen, so cancelling the dialog
        // leaves the draw alone. If the exit is not granted, the stage stays in its present
        // folder.
        if (folder && stage.stageExit().requestExit()) {
            stage.restartIn(*folder);
        }
    });
    addCommand(menu, "公证模式…",
               [&stage] { operator_ui::enterNotaryCommitment(stage.prompt(), stage.folder()); });
    addCommand(menu, "签到地址…", [&checkIn] { checkIn.chooseAddress(); });
    addCommand(menu, "使用说明",
               [&prompt] { openUserGuide(prompt, QCoreApplication::applicationDirPath()); });
    QAction* winnersCode = checkAction(menu, "中奖名单二维码", checkIn.winnersCode());
    addMarked(menu, winnersCode,
              [&checkIn, winnersCode] { checkIn.setWinnersCode(winnersCode->isChecked()); });
    // Both marks follow the stored choice, which a restart brings back after the menu is made.
    QObject::connect(&checkIn, &CheckInController::changed, menu,
                     [&checkIn, winnersPage, winnersCode] {
                         // setChecked() emits toggled but not triggered, so following a change
                         // here does not call the controller again.
                         winnersPage->setChecked(checkIn.winnersPage());
                         winnersCode->setChecked(checkIn.winnersCode());
                     });
    menu_ = menu;

    // A right press opens the popup on the stage and on the labels of the draw. Presses on
    // the other controls reach the window as well when the control passes them on: those
    // do not count, only a press on the window's own uncovered surface does.
    auto* opener = new PressFilter(
        Qt::RightButton,
        [this](QWidget* watched, QMouseEvent* press) {
            // The press position is relative to the watched widget, so it can be given to the
            // stage's childAt() only when the stage is the one watched. Presses on the watched
            // labels skip this test and open the popup.
            if (watched == &stage_ && stage_.childAt(press->position().toPoint()) != nullptr) {
                return false;
            }
            popup(press->globalPosition().toPoint());
            return true;
        },
        &stage);
    const StageControls& c = stage.controls();
    for (QWidget* control : std::initializer_list<QWidget*>{
             &stage, c.mainTitle, c.subtitle, c.congrats, c.winners, c.progress, c.picture}) {
        opener->watch(control);
    }
    // No other control answers the right button, not even with a menu of its own.
    for (QWidget* quiet : std::initializer_list<QWidget*>{c.levelBox, c.levelBox->lineEdit()}) {
        // The box must be editable by now, since lineEdit() is null otherwise. Both need the
        // policy: the line edit has a standard menu of its own, and with NoContextMenu a widget
        // defers to its parent, here the box.
        quiet->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

// Returns at once, without waiting for a choice. A press at (100, 200) asks for the corner at
// (103, 203), just clear of the pointer.
void StageMenu::popup(const QPoint& globalPosition) {
    menu_->popup(globalPosition + kPopupOffset);
}

void StageMenu::exportResults() {
    results::exportResults(stage_.folder().directory, stage_.session().results,
                           stage_.environment().openDocument);
}

// The two hooks share the local splash pointer by reference, so they may be called only while
// results::showNonWinners is running. The first shows the splash, the second takes it down.
void StageMenu::showNonWinners() {
    SplashWindow* splash = nullptr;
    const results::Splash hooks{
        [this, &splash](const QString& text) {
            splash = new SplashWindow(
                QRect(stage_.environment().screenOrigin, stage_.environment().screenSize), &stage_);
            splash->setStatus(text);
            splash->show();
            // Painted before the list is built, which may take a moment.
            QCoreApplication::processEvents();
        },
        [&splash] {
            // The check and the reset to null let this hook run without a splash, or twice.
            // deleteLater() leaves the deletion to the event loop.
            if (splash != nullptr) {
                splash->close();
                splash->deleteLater();
                splash = nullptr;
            }
        }};
    results::showNonWinners(&stage_, stage_.prompt(), stage_.folder().directory,
                            stage_.session().pool, hooks);
}

} // namespace stage
