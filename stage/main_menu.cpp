// The popup menu of the stage, opened by a right press on the stage itself or on one of its
// labels of the draw, and the commands that only the menu reaches.
#include "core/forfeit.h"
#include "results/exports.h"
#include "results/table_export.h"
#include "stage/checkin_controller.h"
#include "stage/event_folder.h"
#include "stage/list_importer.h"
#include "stage/notary_mode.h"
#include "stage/operator_console.h"
#include "stage/press_filter.h"
#include "stage/qt_stage.h"
#include "stage/splash_window.h"
#include "stage/stage_mirror.h"
#include "stage/stage_screens.h"
#include "stage/stage_window.h"
#include "stage/watched_records.h"
#include "toolkit/transparent_label.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <functional>

namespace screen {

namespace {

// The offset of the popup's top-left corner from the pointer.
constexpr QPoint kPopupOffset(3, 3);

// The text doubles as the object name, so an item can be looked up by what it says. The menu is
// the context of the connection, which therefore ends with the menu. The action is returned for
// callers that pass it on, as the screen submenu does.
QAction* addCommand(QMenu* menu, const char* text, std::function<void()> command) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromUtf8(text));
    QObject::connect(action, &QAction::triggered, menu, std::move(command));
    return action;
}

QMenu* addSubmenu(QMenu* menu, const char* text) {
    QMenu* submenu = menu->addMenu(QString::fromUtf8(text));
    submenu->setObjectName(QString::fromUtf8(text));
    return submenu;
}

// A check-marked item the window owns; the operation sets the marks itself.
void addMarked(QMenu* menu, QAction* action, std::function<void()> command) {
    // Adding an existing action does not hand it to the menu, so one action keeps its mark
    // wherever it is shown. triggered answers the operator's choice and not setChecked(), so an
    // operation that sets the marks does not start itself again.
    menu->addAction(action);
    QObject::connect(action, &QAction::triggered, menu, std::move(command));
}

} // namespace

// Builds the popup once and wires it to the stage. The marked actions, the controls and the
// settings panel must exist by then, because they are added, watched or searched here; what the
// commands themselves use is read only when an item is chosen.
void StageWindow::installMainMenu() {
    // The menu 更换 of the window, never shown as a menu bar: its items are the popup.
    QMenu* menu = new QMenu(QStringLiteral("更换"), this);
    menu->setObjectName(QStringLiteral("mainMenu"));
    addCommand(menu, "更换主标题", [this] { changeMainTitle(); });
    addCommand(menu, "更换副标题", [this] { changeSubtitle(); });
    addCommand(menu, "奖项设置", [this] { openPasswordWindow(); });

    QMenu* results = addSubmenu(menu, "抽奖结果");
    addCommand(results, "查看中奖结果", [this] { showResultsWindow(); });
    addCommand(results, "导出中奖结果", [this] { exportResults(); });
    addCommand(results, "查看未中奖名单", [this] { showNonWinners(); });
    addCommand(results, "显示名单指纹", [this] { showListFingerprint(); });
    addCommand(results, "导出为 Excel…", [this] {
        ::results::exportResultsTable(prompt_, environment_.runDirectory, session_.results,
                                      ::results::TableFormat::Xlsx);
    });
    addCommand(results, "导出为 CSV…", [this] {
        ::results::exportResultsTable(prompt_, environment_.runDirectory, session_.results,
                                      ::results::TableFormat::Csv);
    });

    QMenu* background = addSubmenu(menu, "背景图控制");
    addCommand(background, "更换背景图", [this] { chooseBackgroundPicture(); });
    addCommand(background, "取消背景图", [this] { removeBackgroundPicture(); });
    addCommand(background, "选择纯色背景", [this] { chooseBackgroundColour(); });

    QMenu* music = addSubmenu(menu, "背景音乐控制");
    addCommand(music, "更换背景音乐", [this] { chooseMusic(); });
    addMarked(music, musicOn_, [this] { setMusicEnabled(true); });
    addMarked(music, musicOff_, [this] { setMusicEnabled(false); });

    QMenu* fonts = addSubmenu(menu, "字体颜色设置");
    addCommand(fonts, "主标题", [this] { chooseFont(TextRole::MainTitle); });
    addCommand(fonts, "副标题", [this] { chooseFont(TextRole::Subtitle); });
    addCommand(fonts, "滚动及抽取结果", [this] { chooseFont(TextRole::WinnersText); });
    addCommand(fonts, "恭喜提示", [this] { chooseFont(TextRole::CongratsText); });

    QMenu* alignment = addSubmenu(menu, "中奖结果对齐方式");
    // The number passed is a code of its own and not the place in the menu: the first item passes
    // 1, the second 0 and the third 2.
    addMarked(alignment, alignCentre_, [this] { setWinnerAlignment(1); });
    addMarked(alignment, alignLeft_, [this] { setWinnerAlignment(0); });
    addMarked(alignment, alignRight_, [this] { setWinnerAlignment(2); });

    addCommand(menu, "最小化界面", [this] { minimizeStage(); });

    QMenu* size = addSubmenu(menu, "界面大小");
    addMarked(size, windowed_, [this] { applyInterfaceMode(InterfaceMode::Windowed); });
    addMarked(size, fullScreen_, [this] { applyInterfaceMode(InterfaceMode::FullScreen); });
    // Must come before the console's switch below, which is given *screens_. The layout command is
    // added to the submenu first, as the argument, and then made known as the trailing entry.
    screens_ = new StageScreens(*this, size);
    screens_->setTrailingEntry(addCommand(size, "按屏幕排版", [this] { layOutForScreen(); }));

    addCommand(menu, "当前某中奖人放弃", [this] { forfeitWinner(); });
    addCommand(menu, "软件初始化", [this] { initializeSoftware(); });
    addCommand(menu, "退出", [this] { requestExit(); });
    // Added by hand and not through addCommand, because OperatorConsoleSwitch makes the entry
    // checkable and connects it itself. The switch takes the stage as its QObject parent, so no
    // pointer to it is kept here.
    QAction* console = menu->addAction(QStringLiteral("操作台"));
    console->setObjectName(QStringLiteral("操作台"));
    new OperatorConsoleSwitch(*this, *screens_, console);
    // A fresh importer serves each choice and lives only until run() returns, so the references it
    // holds to the session, records and lock need last no longer. The result of run() is dropped:
    // it has already told the operator of a refusal, a failure or a success, and a cancelled
    // import needs no message.
    addCommand(menu, "导入参与名单…", [this] {
        ListImporter({prompt_.parentWindow(), prompt_, session_, *records_, candidateFile_,
                      environment_.runDirectory, environment_.localTime})
            .run();
    });
    checkIn_ = new CheckInController(*this);
    addCommand(menu, "开始签到", [this] { checkIn_->open(); });
    addCommand(menu, "结束签到", [this] { checkIn_->close(); });
    QAction* winnersPage = menu->addAction(QStringLiteral("中奖名单网页"));
    winnersPage->setObjectName(QStringLiteral("中奖名单网页"));
    winnersPage->setCheckable(true);
    // Follows toggled and not triggered, so the page also changes when code sets the mark, and
    // nothing runs when the mark is set to the value it already has.
    connect(winnersPage, &QAction::toggled, this,
            [this](bool on) { checkIn_->setWinnersPage(on); });
    addCommand(menu, "备份位置…", [this] {
        // The mirror is looked up at each choice; while the stage has none, the command does
        // nothing.
        if (StageMirror* mirror = StageMirror::of(*this)) {
            mirror->chooseFolder();
        }
    });
    addCommand(menu, "打开活动文件夹…", [this] { openEventFolder(*this); });
    addCommand(menu, "公证模式…", [this] { enterNotaryCommitment(*this); });
    addCommand(menu, "签到地址…", [this] { checkIn_->chooseAddress(); });
    mainMenu_ = menu;

    // A right press opens the popup on the stage and on the labels of the draw. Presses on
    // the other controls reach the window as well when the control passes them on: those
    // do not count, only a press on the window's own uncovered surface does.
    auto* opener = new PressFilter(
        Qt::RightButton,
        [this](QWidget* watched, QMouseEvent* press) {
            // The test for the window comes first because the position is relative to the watched
            // widget, and childAt() expects the window's own coordinates. A press on a watched
            // label skips the test and opens the popup directly.
            if (watched == this && childAt(press->position().toPoint()) != nullptr) {
                return false;
            }
            popupMainMenu(press->globalPosition().toPoint());
            return true;
        },
        this);
    const StageControls& c = controls_;
    // The element type is spelled out because the pointers are of different classes and a plain
    // braced list could not deduce one.
    for (QWidget* control : std::initializer_list<QWidget*>{
             this, c.mainTitle, c.subtitle, c.congrats, c.winners, c.progress, c.picture}) {
        opener->watch(control);
    }
    // No other control answers the right button, not even with a menu of its own.
    for (QWidget* quiet : std::initializer_list<QWidget*>{c.levelBox, c.levelBox->lineEdit()}) {
        // The box's line edit is a widget with a context menu of its own, so switching off the box
        // alone would not be enough. The box has to be editable here, since lineEdit() is null
        // otherwise.
        quiet->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // The search goes through all nested children but sees only the fields that exist now; one
    // added to the panel later would keep its menu.
    for (QLineEdit* edit : panel_.frame->findChildren<QLineEdit*>()) {
        edit->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

// popup() returns at once, and the chosen command runs later through its action. A press at (100,
// 200) on the screen asks for the corner at (103, 203), so the pointer starts outside the first
// item.
void StageWindow::popupMainMenu(const QPoint& globalPosition) {
    mainMenu_->popup(globalPosition + kPopupOffset);
}

void StageWindow::forfeitWinner() {
    core::forfeit(session_, *stage_, prompt_, *watchedRecords_);
}

void StageWindow::exportResults() {
    results::exportResults(environment_.runDirectory.toStdString(), session_.results,
                           environment_.openDocument);
}

void StageWindow::showNonWinners() {
    SplashWindow* splash = nullptr;
    // Both hooks share the local pointer by reference: the first stores the splash there, the
    // second finds it. They must therefore not be called after this method has returned.
    const results::Splash hooks{[this, &splash](const QString& text) {
                                    splash = new SplashWindow(environment_.screenSize, this);
                                    splash->setStatus(text);
                                    splash->show();
                                    // Painted before the list is built, which may take a moment.
                                    QCoreApplication::processEvents();
                                },
                                [&splash] {
                                    // Covers an end without a start, and a second end after the
                                    // pointer was reset. deleteLater() leaves the deletion to the
                                    // event loop, after the handlers now running.
                                    if (splash != nullptr) {
                                        splash->close();
                                        splash->deleteLater();
                                        splash = nullptr;
                                    }
                                }};
    results::showNonWinners(this, environment_.runDirectory.toStdString(), session_.pool, hooks);
}

} // namespace screen
