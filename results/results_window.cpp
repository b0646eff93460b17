/*
 * Shows the draw's results in a frameless modal dialog that scrolls by itself and can be restyled,
 * retitled and printed from a right-click menu. The constructor builds the controls with default
 * looks, then the menu, and applies the stored settings last: they override the defaults, and
 * setting the alignment needs the menu's actions to exist. Choices made in the menu change the
 * widgets and are written to the settings, where the next window finds them. openResultsWindow
 * lets its caller complete the window, for instance with the audit seal, before the dialog starts
 * to block.
 */
#include "results_window.h"

#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "settings/stored_values.h"
#include "toolkit/gbk_text.h"
#include "toolkit/stored_look.h"
#include "toolkit/transparent_label.h"

#include <QActionGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

namespace results {
namespace {

namespace keys = settings::keys;

// The printed line holds about 50 digits at 14 points between the margins, the chain's hash 64:
// it is printed in groups of eight, four groups a line, so that every digit can be read off.
QString printedHash(const QString& hash) {
    constexpr qsizetype kGroup = 8;
    constexpr qsizetype kLine = 4 * kGroup;
    QStringList lines;
    // A hash of 64 digits gives two lines of 32, each with four groups. The last line and group
    // may be shorter, so other lengths work too, and an empty hash gives an empty string.
    for (qsizetype line = 0; line < hash.size(); line += kLine) {
        QStringList groups;
        for (qsizetype group = line; group < std::min(hash.size(), line + kLine); group += kGroup) {
            groups << hash.mid(group, kGroup);
        }
        lines << groups.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1String("\r\n"));
}

constexpr int kTitleTop = 5;
constexpr int kTitleHeight = 128;
constexpr int kScrollPeriodMs = 500;
// The menu's order of the alignments.
constexpr std::array<settings::Alignment, 3> kAlignments = {
    settings::Alignment::Left, settings::Alignment::Centre, settings::Alignment::Right};

// Applies the face, size and colour of a font whose keys are present and not empty. A size
// that reads as no positive number leaves the size as it is; a huge one draws at the largest.
void readFontKeys(const settings::SettingsFile& settings, const keys::FontKeys& fontKeys,
                  QFont& font, QColor& colour) {
    // The font and colour arrive holding the current look, so whatever is not stored keeps its
    // value.
    const settings::StoredFont stored = settings::readFont(settings, fontKeys);
    if (!stored.face.empty()) {
        font.setFamily(toolkit::fromGbk(stored.face));
    }
    toolkit::applyStoredSize(font, stored.pointSize);
    if (stored.colour) {
        colour = toolkit::qtColour(*stored.colour);
    }
}

void setPaletteColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// The main title followed by 抽奖结果, without doubling 抽奖: 年会 gives 年会抽奖结果,
// 幸运大抽奖 gives 幸运大抽奖结果.
QString titleFor(const QString& mainTitle) {
    const QString draw = QStringLiteral("抽奖");
    return mainTitle +
           (mainTitle.endsWith(draw) ? QStringLiteral("结果") : QStringLiteral("抽奖结果"));
}

QString shownText(const std::string& gbkText) {
    QString text = toolkit::fromGbk(gbkText);
    // CR LF has to go first: replacing lone CRs before it would turn each CR LF into two line
    // breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

ResultsWindow::ResultsWindow(const QRect& mainGeometry, const QString& mainTitle,
                             const std::string& resultsText, settings::SettingsFile& settings,
                             const toolkit::QtPrompt& prompt, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), settings_(settings),
      prompt_(prompt.over(this)), resultsText_(toolkit::fromGbk(resultsText)) {
    setObjectName(QStringLiteral("窗口_结果"));
    setWindowTitle(QStringLiteral("中奖结果"));
    setModal(true);
    buildControls();
    buildMenu();

    setGeometry(mainGeometry);
    const int width = mainGeometry.width();
    const int height = mainGeometry.height();
    title_->setGeometry(0, kTitleTop, width, kTitleHeight);
    title_->setText(titleFor(mainTitle));
    // The text box starts at y 138, five pixels below the title's lower edge at 133, and is 140
    // less than the window in height, so it ends two pixels above the bottom.
    text_->setGeometry(5, kTitleHeight + 10, width - 10, height - kTitleHeight - 12);
    text_->setPlainText(shownText(resultsText));
    timer_->start(kScrollPeriodMs);
    // Comes after the default title is set, because a stored title replaces it.
    applySettings();
    separator_->setGeometry(0, title_->y() + title_->height(), title_->width(), 2);
}

// The list stays where it has got to: only the constructor starts the timer.
void ResultsWindow::stopScrolling() {
    timer_->stop();
}

void ResultsWindow::buildControls() {
    setAutoFillBackground(true);
    setPaletteColour(this, QPalette::Window, Qt::red);

    title_ = new toolkit::TransparentLabel(this);
    title_->setObjectName(QStringLiteral("透明标签_中奖结果"));
    title_->setFont(QFont(QStringLiteral("黑体"), 40, QFont::Bold));
    title_->setTextColour(Qt::yellow);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setToolTip(QStringLiteral("双击本窗口任意位置关闭本页面！"));
    title_->installEventFilter(this);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("标签1"));
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    separator_ = line;

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("编辑框1"));
    text_->setReadOnly(true);
    text_->setFrameStyle(QFrame::NoFrame);
    // The hidden scroll bar still holds the position, and scrollOneLine moves the text through it.
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setFont(QFont(QStringLiteral("宋体"), 26));
    setPaletteColour(text_, QPalette::Base, Qt::red);
    // Also gives resultsColour_ its first value, which applySettings reads as the default.
    setResultsColour(Qt::yellow);
    // The mouse events of a text edit arrive at its viewport, so a filter on text_ itself would
    // miss them.
    text_->viewport()->installEventFilter(this);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("时钟1"));
    connect(timer_, &QTimer::timeout, this, &ResultsWindow::scrollOneLine);
}

void ResultsWindow::buildMenu() {
    menu_ = new QMenu(this);
    const auto entry = [](QMenu* menu, const QString& text) {
        QAction* action = menu->addAction(text);
        // The visible text is the object name as well, so rewording an entry also changes the name
        // it can be found by.
        action->setObjectName(text);
        return action;
    };
    connect(entry(menu_, QStringLiteral("打印抽奖结果")), &QAction::triggered, this,
            &ResultsWindow::printResults);
    connect(entry(menu_, QStringLiteral("抽奖结果字体颜色")), &QAction::triggered, this,
            &ResultsWindow::chooseResultsFont);
    connect(entry(menu_, QStringLiteral("背景颜色")), &QAction::triggered, this,
            &ResultsWindow::chooseBackground);

    QMenu* titleMenu = menu_->addMenu(QStringLiteral("标题"));
    connect(entry(titleMenu, QStringLiteral("抽奖结果标题")), &QAction::triggered, this,
            &ResultsWindow::askTitle);
    connect(entry(titleMenu, QStringLiteral("标题字体颜色")), &QAction::triggered, this,
            &ResultsWindow::chooseTitleFont);

    QMenu* alignMenu = menu_->addMenu(QStringLiteral("对齐方式"));
    auto* group = new QActionGroup(this);
    const std::array<QString, 3> alignNames = {QStringLiteral("左对齐"), QStringLiteral("居中"),
                                               QStringLiteral("右对齐")};
    // alignNames, kAlignments and alignActions_ share one index, so a change in order must be made
    // in both lists. The action group is exclusive: checking one action unchecks the others.
    for (std::size_t index = 0; index < kAlignments.size(); ++index) {
        QAction* action = entry(alignMenu, alignNames[index]);
        action->setCheckable(true);
        group->addAction(action);
        alignActions_[index] = action;
        const settings::Alignment alignment = kAlignments[index];
        // triggered is emitted when the operator picks the entry, not by setChecked, so restoring
        // the alignment in applySettings writes nothing back.
        connect(action, &QAction::triggered, this, [this, alignment] {
            setTextAlignment(alignment);
            settings_.writeValue(keys::zbt, keys::resultsAlignment,
                                 settings::encodeAlignment(alignment));
        });
    }
    // Matches the centred text that applySettings falls back to when no alignment can be decoded.
    alignActions_[1]->setChecked(true);

    connect(entry(menu_, QStringLiteral("关闭")), &QAction::triggered, this, &QDialog::reject);
}

void ResultsWindow::applySettings() {
    const auto alignment =
        settings::decodeAlignment(settings_.readValue(keys::zbt, keys::resultsAlignment));
    if (alignment) {
        setTextAlignment(*alignment);
    } else {
        // Only the text needs setting here, since buildMenu has already checked the centre entry.
        QTextOption option = text_->document()->defaultTextOption();
        option.setAlignment(Qt::AlignHCenter);
        text_->document()->setDefaultTextOption(option);
    }

    QFont resultsFont = text_->font();
    QColor resultsColour = resultsColour_;
    readFontKeys(settings_, keys::resultsFont, resultsFont, resultsColour);
    text_->setFont(resultsFont);
    setResultsColour(resultsColour);

    // An empty stored title counts as none, and the one made from the main title stays.
    const std::string ownTitle = settings_.readValue(keys::zbt, keys::resultsTitle);
    if (!ownTitle.empty()) {
        title_->setText(toolkit::fromGbk(ownTitle));
    }

    QFont titleFont = title_->font();
    QColor titleColour = title_->textColour();
    readFontKeys(settings_, keys::resultsTitleFont, titleFont, titleColour);
    title_->setFont(titleFont);
    title_->setTextColour(titleColour);

    if (const auto background = settings::readColour(settings_, keys::resultsBackground)) {
        setBackground(toolkit::qtColour(*background));
    }
}

void ResultsWindow::setTextAlignment(settings::Alignment alignment) {
    // The alignment is an option of the whole document, so it holds for every line without
    // touching the text. Starting from the current option keeps its other settings.
    QTextOption option = text_->document()->defaultTextOption();
    option.setAlignment(toolkit::qtAlignment(alignment));
    text_->document()->setDefaultTextOption(option);
    // The position found is also the action's index, 2 for Right, so the alignment has to be one
    // of those in kAlignments.
    const auto listed = std::find(kAlignments.begin(), kAlignments.end(), alignment);
    alignActions_[static_cast<std::size_t>(listed - kAlignments.begin())]->setChecked(true);
}

void ResultsWindow::setResultsColour(const QColor& colour) {
    // Kept beside the palette because the font dialog, the stored font and a new seal label take
    // the colour from here.
    resultsColour_ = colour;
    setPaletteColour(text_, QPalette::Text, colour);
}

void ResultsWindow::setBackground(const QColor& colour) {
    // Window and text box get the same colour, so that they look like one surface; Base is the
    // role a text edit fills its background with.
    setPaletteColour(this, QPalette::Window, colour);
    setPaletteColour(text_, QPalette::Base, colour);
}

void ResultsWindow::scrollOneLine() {
    // A single step is one line, so the 500 ms timer moves two lines a second. At the end the
    // scroll bar stays at its maximum and further ticks change nothing.
    text_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void ResultsWindow::setAuditSeal(const QString& listFingerprint, const QString& chainHash,
                                 const QString& pressCode) {
    // The seal is made in two forms: this one for paper, with the hash in groups, and the label's
    // below with the hash unbroken. It is assigned afresh, so a repeated call replaces the old
    // seal. The two-argument arg fills both places in one pass, so a percent sign in the first
    // value is not taken for a placeholder.
    seal_ = QStringLiteral("\r\n名单指纹：%1\r\n记录链：\r\n%2\r\n")
                .arg(listFingerprint, printedHash(chainHash));
    if (!pressCode.isEmpty()) {
        seal_ += QStringLiteral("最新一批：%1\r\n").arg(pressCode);
    }
    // The label is made on the first call and reused after that. It takes the results colour of
    // that moment, so the stored colour has to be applied before, as the constructor does.
    if (sealLabel_ == nullptr) {
        sealLabel_ = new toolkit::TransparentLabel(this);
        sealLabel_->setObjectName(QStringLiteral("标签_审计"));
        sealLabel_->setFont(QFont(QStringLiteral("宋体"), 12));
        sealLabel_->setTextColour(resultsColour_);
        sealLabel_->setAlignment(Qt::AlignRight);
    }
    QString sealText = QStringLiteral("名单指纹 %1    记录链 %2").arg(listFingerprint, chainHash);
    if (!pressCode.isEmpty()) {
        sealText += QStringLiteral("    ") + pressCode;
    }
    sealLabel_->setText(sealText);
    const int height = QFontMetrics(sealLabel_->font()).height() + 4;
    sealLabel_->setGeometry(0, this->height() - height, width() - 10, height);
    // The list ends above the seal rather than running under it.
    text_->resize(text_->width(), std::max(0, sealLabel_->y() - text_->y()));
    sealLabel_->raise();
    // A child added to a parent that is already visible stays hidden until it is shown.
    sealLabel_->show();
}

void ResultsWindow::setPrintedResults(const std::string& printedText) {
    // From now on printing uses this text, even an empty one, while the window goes on showing the
    // original results.
    printedText_ = toolkit::fromGbk(printedText);
}

void ResultsWindow::setDialogParent(QWidget* parent) {
    // Used for the print dialog, while the prompt's own dialogs get the same parent through the
    // next call.
    dialogParent_ = parent;
    prompt_->setParentWindow(parent);
}

void ResultsWindow::printResults() {
    const QString& results = printedText_ ? *printedText_ : resultsText_;
    // The title is taken from the label, so a title the operator has changed is printed as shown.
    // The seal is joined to the results and so ends the second block.
    printTextBlocks({title_->text() + QStringLiteral("\r\n"), results + seal_}, choosePrinter_,
                    dialogParent_);
}

void ResultsWindow::chooseResultsFont() {
    if (const auto choice = prompt_->chooseFont(text_->font(), resultsColour_)) {
        text_->setFont(choice->font);
        setResultsColour(choice->colour);
    }
    // Runs after a cancelled dialog as well, and then stores the font and colour as they are
    // shown.
    settings::writeFont(settings_, keys::resultsFont,
                        toolkit::storedFont(text_->font(), resultsColour_));
}

void ResultsWindow::chooseTitleFont() {
    if (const auto choice = prompt_->chooseFont(title_->font(), title_->textColour())) {
        title_->setFont(choice->font);
        title_->setTextColour(choice->colour);
    }
    settings::writeFont(settings_, keys::resultsTitleFont,
                        toolkit::storedFont(title_->font(), title_->textColour()));
}

void ResultsWindow::chooseBackground() {
    // Unlike the two font choices, a cancelled colour dialog writes nothing.
    if (const auto colour = prompt_->chooseColour(palette().color(QPalette::Window))) {
        setBackground(*colour);
        settings::writeColour(settings_, keys::resultsBackground, toolkit::storedColour(*colour));
    }
}

void ResultsWindow::askTitle() {
    const std::string words = toolkit::toGbk(QStringLiteral("请输入抽奖结果显示标题"));
    const auto entered =
        prompt_->askText(words, words, settings_.readValue(keys::zbt, keys::resultsTitle));
    if (entered) {
        // An empty entry is stored too and clears the title here; the next window then goes back
        // to the title made from the main title.
        settings_.writeValue(keys::zbt, keys::resultsTitle, *entered);
        title_->setText(toolkit::fromGbk(*entered));
    }
}

// Handles the mouse for the title and the text box, which would otherwise receive these events
// instead of the window. Returning true keeps an event from the watched widget; what leaves the
// switch by break goes on as usual.
bool ResultsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != title_ && watched != text_->viewport()) {
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons pass through, so text can still be selected with the left one.
        if (mouse->button() != Qt::RightButton) {
            break;
        }
        menu_->popup(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::ContextMenu: // the popup menu replaces the text box's own
        return true;
    case QEvent::MouseButtonDblClick:
        reject();
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void ResultsWindow::mouseDoubleClickEvent(QMouseEvent*) {
    // Reached for double clicks outside the two filtered widgets, so the bare background closes
    // the window as well.
    reject();
}

void ResultsWindow::keyPressEvent(QKeyEvent* event) {
    // The window closes only by the menu, a double click or the F1 hotkey, not by Escape.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject the dialog on Escape, so the key must not be passed
        // on to it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void openResultsWindow(QWidget* owner, const QRect& mainGeometry, const QString& mainTitle,
                       const std::string& resultsText, settings::SettingsFile& settings,
                       const toolkit::QtPrompt& prompt,
                       const std::function<void(ResultsWindow&)>& opened) {
    // The window lives on the stack and exec returns once it is closed, so the callback must not
    // keep the reference for use after that.
    ResultsWindow window(mainGeometry, mainTitle, resultsText, settings, prompt, owner);
    if (opened) {
        opened(window);
    }
    window.exec();
}

} // namespace results
