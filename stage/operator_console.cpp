/*
 * Shows the state of a running draw in a second window and passes the operator's choices back to
 * the stage. The console keeps no copy of the draw: a timer, the recordsWritten signal and its own
 * buttons all lead to refresh(), which reads the session, the records and the mirror again.
 * Commands go the other way, through the stage's running event and check-in controller.
 * OperatorConsoleSwitch ties the window to a menu entry, creates it on demand, places it and
 * forgets it when the closed signal arrives.
 */
#include "operator_console.h"

#include "core/batch_layout.h"
#include "core/number_text.h"
#include "core/prize_table.h"
#include "event/audit_log.h"
#include "platform/hotkeys/global_hotkeys.h"
#include "running_event/running_event.h"
#include "stage/checkin_controller.h"
#include "stage/draw_controller.h"
#include "stage/draw_keys.h"
#include "stage/stage_mirror.h"
#include "stage/stage_screens.h"
#include "stage/stage_window.h"
#include "toolkit/gbk_text.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

namespace stage {

namespace {

// Often enough that a count or a button follows the stage at once to the eye.
constexpr int kRefreshMs = 200;
// The largest size the console is given; place() reduces it where the screen, less kScreenMargin,
// is smaller.
constexpr QSize kConsoleSize(720, 640);
constexpr int kScreenMargin = 40;

// Creates the item on first use and afterwards writes only a changed text, so a refresh every 200
// ms does not repaint a table that stayed the same. ItemIsEnabled alone leaves the cell neither
// editable nor selectable.
void setCell(QTableWidget* table, int row, int column, const QString& text) {
    QTableWidgetItem* item = table->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        table->setItem(row, column, item);
    }
    if (item->text() != text) {
        item->setText(text);
    }
}

// The hotkeys that are only shortcuts of this program, where no key grab is possible (native
// Wayland, or a key another program holds), e.g. "F1、Ctrl+Shift+K".
QString focusOnlyHotkeys(const platform::GlobalHotkeys* hotkeys) {
    static const std::array<std::pair<platform::Hotkey, const char*>, 3> kNames{{
        {platform::Hotkey::F1, "F1"},
        {platform::Hotkey::CtrlShiftK, "Ctrl+Shift+K"},
        {platform::Hotkey::CtrlShiftL, "Ctrl+Shift+L"},
    }};
    QStringList names;
    for (const auto& [hotkey, name] : kNames) {
        // Without a hotkey object nothing is listed, and the constructor then leaves the hotkey
        // row out.
        if (hotkeys != nullptr && !hotkeys->systemWide(hotkey)) {
            names << QString::fromLatin1(name);
        }
    }
    return names.join(QStringLiteral("、"));
}

} // namespace

// With Qt::Window the console is a top-level window although the stage is its parent, so it can
// stand on another screen and is still destroyed with the stage. Every widget is built before the
// first refresh(), which writes to nearly all of them.
OperatorConsole::OperatorConsole(StageWindow& stage) : QWidget(&stage, Qt::Window), stage_(stage) {
    setObjectName(QStringLiteral("窗口_操作台"));
    setWindowTitle(QStringLiteral("操作台"));
    // Closing destroys the console, so whoever holds a pointer to it has to drop it on closed().
    setAttribute(Qt::WA_DeleteOnClose);

    levelBox_ = new QComboBox(this);
    levelBox_->setObjectName(QStringLiteral("组合框_操作台奖项"));
    levelBox_->setMinimumWidth(160);
    // activated comes only from the operator's choice. The setCurrentIndex() in refreshLevelBox()
    // does not raise it, so following the stage never runs a level choice.
    connect(levelBox_, &QComboBox::activated, this, &OperatorConsole::chooseLevel);
    start_ = new QPushButton(QStringLiteral("开始"), this);
    start_->setObjectName(QStringLiteral("按钮_操作台开始"));
    // Refreshed at once, so the two buttons change over without waiting for the next tick.
    connect(start_, &QPushButton::clicked, this, [this] {
        stage_.runningEvent().start();
        refresh();
    });
    stop_ = new QPushButton(QStringLiteral("停止"), this);
    stop_->setObjectName(QStringLiteral("按钮_操作台停止"));
    connect(stop_, &QPushButton::clicked, this, [this] {
        stage_.runningEvent().stop();
        refresh();
    });
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("奖项："), this));
    controls->addWidget(levelBox_);
    controls->addWidget(start_);
    controls->addWidget(stop_);
    controls->addStretch();

    levels_ = new QTableWidget(0, 3, this);
    levels_->setObjectName(QStringLiteral("表格_操作台奖项进度"));
    levels_->setHorizontalHeaderLabels(
        {QStringLiteral("奖项"), QStringLiteral("已抽取"), QStringLiteral("名额")});
    levels_->verticalHeader()->hide();
    levels_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    levels_->setFocusPolicy(Qt::NoFocus);
    levels_->setSelectionMode(QAbstractItemView::NoSelection);
    // Every level in sight at once: as tall as its header and as many rows as a prize table
    // can have, never a scroll bar.
    levels_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Header, rows and both frame edges: a 25-pixel header, 30-pixel rows and a 1-pixel frame give
    // 25 + 30 × kLevelCount + 2. The hidden vertical header still supplies the row height.
    levels_->setFixedHeight(levels_->horizontalHeader()->sizeHint().height() +
                            core::kLevelCount * levels_->verticalHeader()->defaultSectionSize() +
                            2 * levels_->frameWidth());

    batchCaption_ = new QLabel(this);
    batchCaption_->setObjectName(QStringLiteral("标签_操作台上一轮"));
    batch_ = new QListWidget(this);
    batch_->setObjectName(QStringLiteral("列表_操作台上一轮中奖"));
    batch_->setFocusPolicy(Qt::NoFocus);
    batch_->setSelectionMode(QAbstractItemView::NoSelection);

    facts_ = new QFormLayout;
    poolLeft_ = addFact(QStringLiteral("奖池剩余："), "标签_操作台奖池剩余");
    fingerprint_ = addFact(QStringLiteral("名单指纹："), "标签_操作台名单指纹");
    pressCode_ = addFact(QStringLiteral("校验码："), "标签_操作台校验码");
    interruptedPress_ = addFact(QStringLiteral("中断："), "标签_操作台中断");
    interruptedPress_->setWordWrap(true);
    // Worked out once, when the console opens; a later change in the key grabs shows only in a
    // newly opened console.
    const QString focusOnly = focusOnlyHotkeys(stage_.hotkeys());
    if (!focusOnly.isEmpty()) {
        addFact(QStringLiteral("热键："), "标签_操作台热键")
            ->setText(QStringLiteral("%1 只在本程序的窗口有焦点时有效").arg(focusOnly));
    }

    // The door's check-in: a badge scanner types like a keyboard and ends with Enter.
    checkInField_ = new QLineEdit(this);
    checkInField_->setObjectName(QStringLiteral("签到"));
    checkInField_->setPlaceholderText(QStringLiteral("工号或姓名，回车签到"));
    checkInField_->setMaxLength(64);
    connect(checkInField_, &QLineEdit::returnPressed, this, &OperatorConsole::checkInTyped);
    facts_->addRow(QStringLiteral("签到："), checkInField_);
    checkInAnswer_ = addFact(QString(), "标签_操作台签到结果");
    // The answer can carry names from the list, and a QLabel left to itself would render text that
    // looks like markup.
    checkInAnswer_->setTextFormat(Qt::PlainText);
    checkInCandidates_ = new QListWidget(this);
    checkInCandidates_->setObjectName(QStringLiteral("列表_操作台签到候选"));
    checkInCandidates_->hide();
    // A chosen candidate takes the same way as a typed text, so its answer replaces the list it
    // was chosen from.
    connect(checkInCandidates_, &QListWidget::itemActivated, this,
            [this](const QListWidgetItem* item) { checkInAtDesk(item->text()); });
    facts_->addRow(QString(), checkInCandidates_);
    checkInMisses_ = addFact(QStringLiteral("未找到："), "标签_操作台签到未找到");
    checkInPages_ = addFact(QString(), "标签_操作台签到网页");
    checkInPages_->setTextFormat(Qt::PlainText);
    checkInPages_->setWordWrap(true);
    connect(&stage_.checkIn(), &CheckInController::changed, this, &OperatorConsole::refreshCheckIn);
    mirrorState_ = addFact(QStringLiteral("备份："), "标签_操作台备份");

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(levels_);
    layout->addWidget(batchCaption_);
    layout->addWidget(batch_, 1);
    layout->addLayout(facts_);

    // The console's keys issue Start as the stage's do, with the same rules.
    auto* keys = new DrawKeys(stage_.draw(), stage_.settingsPanel(), this);
    keys->watch(this);
    keys->watch(levelBox_);
    keys->watchButton(start_);
    keys->watchButton(stop_);

    // New records show at once; the ticker below catches the changes that come without this
    // signal, such as a level typed on the stage.
    connect(&stage_.runningEvent(), &running_event::RunningEvent::recordsWritten, this,
            &OperatorConsole::refresh);
    ticker_.setInterval(kRefreshMs);
    connect(&ticker_, &QTimer::timeout, this, &OperatorConsole::refresh);
    ticker_.start();
    refresh();
    refreshCheckIn();
    start_->setFocus(Qt::OtherFocusReason);
}

void OperatorConsole::refreshCheckIn() {
    const bool open = stage_.checkIn().isOpen();
    checkInField_->setEnabled(open);
    const QString pages = stage_.checkIn().serverState();
    checkInPages_->setText(pages.isEmpty() ? QStringLiteral("签到网页未运行") : pages);
    const QString misses = open ? QStringLiteral("手机 %1 次").arg(stage_.checkIn().phoneMisses())
                                : QStringLiteral("—");
    if (checkInMisses_->text() != misses) {
        checkInMisses_->setText(misses);
    }
    // A closed check-in leaves no old answer or candidates behind, which could otherwise still be
    // activated.
    if (!open) {
        checkInAnswer_->clear();
        checkInCandidates_->clear();
        checkInCandidates_->hide();
    }
}

// The field is emptied whatever the answer was, so the next scan is not appended to the last one.
void OperatorConsole::checkInTyped() {
    checkInAtDesk(checkInField_->text());
    checkInField_->clear();
}

// Shows the answer as its message, followed by the entry when there is one, and rebuilds the
// candidates from it. `typed` may come from an item of that very list; the item's text is returned
// as a copy, so it survives the clear() below.
void OperatorConsole::checkInAtDesk(const QString& typed) {
    const checkin::Answer answer = stage_.checkIn().checkInAtDesk(typed);
    QString text = QString::fromStdString(answer.message);
    if (!answer.entry.empty()) {
        text += QStringLiteral("：") + QString::fromStdString(answer.entry);
    }
    checkInAnswer_->setText(text);
    checkInCandidates_->clear();
    for (const std::string& candidate : answer.candidates) {
        checkInCandidates_->addItem(QString::fromStdString(candidate));
    }
    checkInCandidates_->setVisible(!answer.candidates.empty());
    if (answer.candidates.empty()) {
        // The next scan goes to the field, never to a list that would take its Enter.
        checkInField_->setFocus(Qt::OtherFocusReason);
    } else {
        // The first candidate is made current, so the list has a starting point for the keyboard.
        checkInCandidates_->setCurrentRow(0);
    }
}

// Adds one captioned row and returns its value label for later updates. facts_ must already exist.
// The text can be selected with the mouse, so a fingerprint or code can be copied.
QLabel* OperatorConsole::addFact(const QString& caption, const char* objectName) {
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromUtf8(objectName));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    facts_->addRow(caption, value);
    return value;
}

// Depends on nothing from the call before, so the ticker, a button and a signal may call it in any
// order. The rolling flag alone decides which of the two buttons is enabled, so exactly one of
// them is.
void OperatorConsole::refresh() {
    const core::DrawSession& session = stage_.session();
    refreshLevelBox();
    start_->setEnabled(!session.rolling);
    stop_->setEnabled(session.rolling);
    refreshLevels();
    refreshLastBatch();
    poolLeft_->setText(QString::number(session.pool.count()));
    const std::string& listHash = stage_.folder().records.auditLog().listHash();
    fingerprint_->setText(listHash.empty()
                              ? QStringLiteral("—")
                              : QString::fromStdString(event::fingerprintOf(listHash)));
    const std::string pressLine = event::latestPressLine(stage_.folder().records.auditLog());
    pressCode_->setText(pressLine.empty() ? QStringLiteral("—")
                                          : QString::fromStdString(pressLine));
    // Zero stands for no interrupted press and shows as a dash.
    const std::uint64_t interrupted = stage_.folder().records.interruptedPress();
    interruptedPress_->setText(
        interrupted == 0 ? QStringLiteral("—")
                         : QString::fromStdString(event::interruptedPressText(interrupted)));
    const StageMirror* mirror = stage_.mirror();
    mirrorState_->setText(mirror != nullptr ? mirror->statusText() : QStringLiteral("—"));
    // A failing backup catches the operator's eye.
    mirrorState_->setStyleSheet(mirror != nullptr && mirror->failing()
                                    ? QStringLiteral("color: #c00000; font-weight: bold;")
                                    : QString());
    refreshCheckIn();
}

// The console's box lists what the stage's box lists and shows the level the stage's box
// names; a text typed on the stage that names no level shows as no choice.
void OperatorConsole::refreshLevelBox() {
    const QComboBox* stageBox = stage_.controls().levelBox;
    QStringList names;
    for (int i = 0; i < stageBox->count(); ++i) {
        names << stageBox->itemText(i);
    }
    QStringList shown;
    for (int i = 0; i < levelBox_->count(); ++i) {
        shown << levelBox_->itemText(i);
    }
    // Refilled only when the names differ: clearing the box at every tick would drop its choice
    // and disturb a list the operator has open.
    if (names != shown) {
        levelBox_->clear();
        levelBox_->addItems(names);
    }
    // findText() gives -1 for a text that is not in the box, and setting index -1 clears the
    // choice.
    const int current = levelBox_->findText(toolkit::fromGbk(stage_.session().levelBoxText));
    if (levelBox_->currentIndex() != current) {
        levelBox_->setCurrentIndex(current);
    }
}

// Rows count only the levels that have a name, so a gap in the levels leaves no gap in the table:
// with names in the first, third and fourth, they fill rows 0, 1 and 2.
void OperatorConsole::refreshLevels() {
    const core::DrawSession& session = stage_.session();
    int row = 0;
    for (const core::PrizeLevel& level : session.levels) {
        if (level.name.empty()) {
            continue;
        }
        if (levels_->rowCount() <= row) {
            levels_->setRowCount(row + 1);
        }
        setCell(levels_, row, 0, toolkit::fromGbk(level.name));
        setCell(levels_, row, 1, QString::number(level.drawnCount));
        setCell(levels_, row, 2, QString::number(core::readInteger(level.quota)));
        ++row;
    }
    // Drops the rows left over when fewer levels have names than at the last refresh.
    levels_->setRowCount(row);
}

// The winners as the stage shows them: masked when masking is on.
void OperatorConsole::refreshLastBatch() {
    const core::DrawnBatch& batch = stage_.runningEvent().lastBatch();
    const core::DrawOptions& options = stage_.session().options;
    const QString caption =
        batch.level.empty()
            ? QStringLiteral("上一轮中奖：")
            : QStringLiteral("上一轮中奖（%1）：").arg(toolkit::fromGbk(batch.level));
    if (batchCaption_->text() != caption) {
        batchCaption_->setText(caption);
    }
    QStringList winners;
    for (const core::DrawnWinner& winner : batch.winners) {
        winners << toolkit::fromGbk(
            options.maskEnabled ? core::maskForDisplay(winner.entry, options) : winner.entry);
    }
    QStringList shown;
    for (int i = 0; i < batch_->count(); ++i) {
        shown << batch_->item(i)->text();
    }
    // The comparison uses the text as displayed, so switching masking on or off also redraws the
    // list at the next refresh.
    if (winners != shown) {
        batch_->clear();
        batch_->addItems(winners);
    }
}

// An item chosen from the list, as on the stage's own box: the stage's box shows the name and
// the level choice runs.
void OperatorConsole::chooseLevel(int index) {
    // The level is passed on by name and not by index, because this box can lag behind the stage's
    // until the next refresh. Setting the stage's box from code raises no activated signal, so the
    // choice has to be run explicitly.
    const QString name = levelBox_->itemText(index);
    QComboBox* stageBox = stage_.controls().levelBox;
    stageBox->setCurrentIndex(stageBox->findText(name));
    stage_.runningEvent().chooseLevel(toolkit::toGbk(name));
    refresh();
}

// closed() is emitted while the console still exists, so the switch can reset its state before the
// window goes.
void OperatorConsole::closeEvent(QCloseEvent* event) {
    ticker_.stop();
    emit closed();
    QWidget::closeEvent(event);
}

OperatorConsoleSwitch::OperatorConsoleSwitch(StageWindow& stage, StageScreens& screens,
                                             QAction* entry)
    : QObject(&stage), stage_(stage), screens_(screens), entry_(entry) {
    entry_->setCheckable(true);
    // Uses triggered, so the setChecked() calls in open() and in the closed handler move the mark
    // without opening or closing anything again.
    connect(entry_, &QAction::triggered, this, [this](bool checked) {
        if (checked) {
            open();
        } else {
            close();
        }
    });
    connect(&screens_, &StageScreens::screensChanged, this, &OperatorConsoleSwitch::followScreens);
    followScreens();
}

// Creates the console only if there is none; otherwise it just brings the present one to the
// front. Prompts get the console as their parent window while it is open.
void OperatorConsoleSwitch::open() {
    if (!console_) {
        console_ = new OperatorConsole(stage_);
        // Runs however the console was closed. console_ is emptied first because followScreens()
        // reads it to decide whether the entry stays visible, and prompts go back to the stage
        // before their parent window is destroyed.
        connect(console_, &OperatorConsole::closed, this, [this] {
            console_ = nullptr;
            stage_.prompt().setParentWindow(&stage_);
            entry_->setChecked(false);
            followScreens();
        });
        place();
        console_->show();
        stage_.prompt().setParentWindow(console_);
    }
    entry_->setChecked(true);
    console_->raise();
    console_->activateWindow();
}

// Only asks the window to close; the mark, the pointer and the prompt's parent are reset by the
// closed handler.
void OperatorConsoleSwitch::close() {
    if (console_) {
        console_->close();
    }
}

// The entry shows with two screens or more, or while a console is open. If the second screen is
// unplugged, an open console keeps its entry, so it can still be closed from the menu; after that
// the entry disappears.
void OperatorConsoleSwitch::followScreens() {
    entry_->setVisible(screens_.connectedScreens().size() >= 2 || console_);
    if (console_) {
        place();
        console_->raise();
    }
}

// On a screen the stage does not use, where the operator may move it about; with one screen
// left, over the stage on that one.
void OperatorConsoleSwitch::place() {
    QScreen* screen = screens_.operatorScreen();
    // A visible console whose centre is already on the operator's screen stays where the operator
    // put it.
    if (console_->isVisible() && screen->geometry().contains(console_->geometry().center())) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // On an available area of 1024 × 600 the size becomes 720 × 560: the width fits, and the
    // height is cut to 600 − 40. The window is then centred in that area.
    const QSize size(std::min(kConsoleSize.width(), area.width() - kScreenMargin),
                     std::min(kConsoleSize.height(), area.height() - kScreenMargin));
    console_->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

} // namespace stage
