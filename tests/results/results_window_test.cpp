// The results window: set-up from the main window and the settings, scrolling, popup menu.
#include "results/results_window.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"
#include "tests/support/scripted_prompt.h"
#include "toolkit/gbk_text.h"
#include "toolkit/qt_prompt.h"
#include "toolkit/transparent_label.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// Builds the results window on a temporary settings file and a scripted prompt, then checks what
// it shows, what its menu writes and how it closes. Keys are written before the window is
// constructed, because most cases check what the constructor reads; menu cases then trigger an
// action and compare both the stored value and the live widgets. Answers for the dialogs are
// queued on the prompt first, so no real dialog waits for a user. Widgets and actions are found
// through their Chinese object names, which makes those names part of the contract with the
// window. The metatype declaration lets a data column hold an optional string, where no value
// stands for a cancelled dialog.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace keys = settings::keys;
using toolkit::fromGbk;
using toolkit::toGbk;

namespace {

struct Setting {
    std::string_view section;
    std::string_view key;
    QString value;
};

// Each line ends in CR LF, the last one too, so the text edit holds one empty line more than
// `count`: 200 gives 201 lines. The scroll test depends on that extra line.
std::string manyLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += toGbk(QStringLiteral("第%1名  ------  一等奖").arg(i)) + "\r\n";
    }
    return text;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in `_data` is not a
// test itself but fills the table for the slot of the same name, which then runs once per row.
// `init` and `cleanup` surround each of those rows, so no row sees keys stored by another.
class ResultsWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void setUp_data();
    // In spite of the name this is an ordinary test case with data rows; Qt Test gives a special
    // role to `init` and `cleanup`, not to `setUp`.
    void setUp();
    void designLook();
    void fontAndColourKeys_data();
    void fontAndColourKeys();
    void showsResultsText();
    void scrollsOneLinePerTick();
    void menuEntries();
    void alignmentEntries();
    void fontEntriesWriteKeysEvenOnCancel_data();
    void fontEntriesWriteKeysEvenOnCancel();
    void backgroundEntry();
    void titleEntry_data();
    void titleEntry();
    void closeEntryAndDoubleClicks_data();
    void closeEntryAndDoubleClicks();
    void rightPressOpensMenu_data();
    void rightPressOpensMenu();
    void escapeDoesNotClose();
    void openResultsWindowIsModalAndClosesFromOutside();

  private:
    // Valid only between `init` and `cleanup`, since it dereferences the pointer those two set and
    // clear.
    settings::SettingsFile& settingsFile() { return *settings_; }
    // Declared before `settings_`, so that even without `cleanup` the settings object is destroyed
    // before the directory holding its file.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<settings::SettingsFile> settings_;

  private:
    test_support::ScriptedPrompt prompt_;
};

// If the directory can't be made, the check returns early and `settings_` stays null; Qt Test then
// skips the test body, so nothing dereferences it.
void ResultsWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    settings_ = std::make_unique<settings::SettingsFile>(
        dir_->filePath(QStringLiteral("peizhi.a")).toStdString());
    // A new prompt drops any answer an earlier row queued but did not use, which would otherwise
    // be given to the wrong dialog.
    prompt_ = test_support::ScriptedPrompt();
}

// The settings go first because their file lies inside the directory that the second reset
// removes.
void ResultsWindowTest::cleanup() {
    settings_.reset();
    dir_.reset();
}

// Three rules are covered: the title text, the layout derived from the main window's size, and the
// alignment key. The title takes the full width at y 5 with height 128. The text area is inset by
// 5 on both sides and starts at y 138, so it is 10 narrower and 140 lower in height than the
// window: 1366 x 768 gives 1356 x 628.
void ResultsWindowTest::setUp_data() {
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QString>("mainTitle");
    // A list, so that a row can store no key at all; absent and empty values are separate cases.
    QTest::addColumn<QList<QStringList>>("stored"); // section, key, value
    QTest::addColumn<QString>("title");
    QTest::addColumn<QRect>("titleGeometry");
    QTest::addColumn<QRect>("textGeometry");
    QTest::addColumn<int>("alignment");
    // Object name of the one alignment entry expected to carry the check mark.
    QTest::addColumn<QString>("checked");

    const QRect full(0, 0, 1366, 768);
    // With no title of its own stored, the window appends 抽奖结果 to the main title, and with no
    // alignment stored it centres.
    QTest::newRow("full screen, no keys")
        << full << QStringLiteral("年会") << QList<QStringList>{} << QStringLiteral("年会抽奖结果")
        << QRect(0, 5, 1366, 128) << QRect(5, 138, 1356, 628) << int(Qt::AlignHCenter)
        << QStringLiteral("居中");
    // A stored title is shown exactly as it is, without the 抽奖结果 ending.
    QTest::newRow("own title replaces the main title")
        << full << QStringLiteral("年会")
        << QList<QStringList>{{"zbt", "cjjgbt", QStringLiteral("2024 表彰名单")}}
        << QStringLiteral("2024 表彰名单") << QRect(0, 5, 1366, 128) << QRect(5, 138, 1356, 628)
        << int(Qt::AlignHCenter) << QStringLiteral("居中");
    // The key exists here but holds nothing, and the window treats that like a missing key when it
    // opens.
    QTest::newRow("empty own title falls back")
        << full << QStringLiteral("年会") << QList<QStringList>{{"zbt", "cjjgbt", QString()}}
        << QStringLiteral("年会抽奖结果") << QRect(0, 5, 1366, 128) << QRect(5, 138, 1356, 628)
        << int(Qt::AlignHCenter) << QStringLiteral("居中");
    QTest::newRow("alignment 0 left")
        << full << QStringLiteral("年会")
        << QList<QStringList>{{"zbt", QStringLiteral("查看对齐方式"), QStringLiteral("0")}}
        << QStringLiteral("年会抽奖结果") << QRect(0, 5, 1366, 128) << QRect(5, 138, 1356, 628)
        << int(Qt::AlignLeft) << QStringLiteral("左对齐");
    QTest::newRow("alignment 2 right")
        << full << QStringLiteral("年会")
        << QList<QStringList>{{"zbt", QStringLiteral("查看对齐方式"), QStringLiteral("2")}}
        << QStringLiteral("年会抽奖结果") << QRect(0, 5, 1366, 128) << QRect(5, 138, 1356, 628)
        << int(Qt::AlignRight) << QStringLiteral("右对齐");
    // A number outside 0 to 2 is not an error: it centres, just as 1 does.
    QTest::newRow("alignment 3 centres")
        << full << QStringLiteral("年会")
        << QList<QStringList>{{"zbt", QStringLiteral("查看对齐方式"), QStringLiteral("3")}}
        << QStringLiteral("年会抽奖结果") << QRect(0, 5, 1366, 128) << QRect(5, 138, 1356, 628)
        << int(Qt::AlignHCenter) << QStringLiteral("居中");
    QTest::newRow("alignment 1 centres")
        << full << QStringLiteral("年会")
        << QList<QStringList>{{"zbt", QStringLiteral("查看对齐方式"), QStringLiteral("1")}}
        << QStringLiteral("年会抽奖结果") << QRect(0, 5, 1366, 128) << QRect(5, 138, 1356, 628)
        << int(Qt::AlignHCenter) << QStringLiteral("居中");
    // Only 结果 is appended when the main title already ends in 抽奖; the plain rule would give
    // 幸运大抽奖抽奖结果.
    QTest::newRow("a main title ending in 抽奖 is not doubled")
        << full << QStringLiteral("幸运大抽奖") << QList<QStringList>{}
        << QStringLiteral("幸运大抽奖结果") << QRect(0, 5, 1366, 128) << QRect(5, 138, 1356, 628)
        << int(Qt::AlignHCenter) << QStringLiteral("居中");
    // Shows that the sizes follow the rectangle passed in and that child positions are relative to
    // the window: the origin 120, 60 appears in none of them. Width 800 gives 790 and height 600
    // gives 460. An empty main title leaves just 抽奖结果.
    QTest::newRow("windowed main window")
        << QRect(120, 60, 800, 600) << QString() << QList<QStringList>{}
        << QStringLiteral("抽奖结果") << QRect(0, 5, 800, 128) << QRect(5, 138, 790, 460)
        << int(Qt::AlignHCenter) << QStringLiteral("居中");
}

void ResultsWindowTest::setUp() {
    QFETCH(QRect, main);
    QFETCH(QString, mainTitle);
    QFETCH(QList<QStringList>, stored);
    QFETCH(QString, title);
    QFETCH(QRect, titleGeometry);
    QFETCH(QRect, textGeometry);
    QFETCH(int, alignment);
    QFETCH(QString, checked);
    for (const QStringList& row : stored) {
        // Only the value is converted to GBK, the encoding the settings values are kept in;
        // section and key go in as UTF-8. A value written without the conversion would come back
        // as garbled Chinese.
        settingsFile().writeValue(row[0].toStdString(), row[1].toStdString(), toGbk(row[2]));
    }

    results::ResultsWindow window(main, mainTitle, manyLines(3), settingsFile(), prompt_);
    // The window takes over the main window's rectangle unchanged, position included.
    QCOMPARE(window.geometry(), main);
    auto* titleLabel =
        window.findChild<toolkit::TransparentLabel*>(QStringLiteral("透明标签_中奖结果"));
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    auto* line = window.findChild<QWidget*>(QStringLiteral("标签1"));
    QVERIFY(titleLabel && text && line);
    QCOMPARE(titleLabel->text(), title);
    QCOMPARE(titleLabel->geometry(), titleGeometry);
    QCOMPARE(text->geometry(), textGeometry);
    // The separator starts where the title ends, 5 + 128 = 133, and is 2 high, which leaves a gap
    // of 3 before the text at 138. The double-click and right-press tests aim at that gap.
    QCOMPARE(line->geometry(), QRect(0, 133, titleGeometry.width(), 2));
    // The alignment is read from the document's default option, which applies to the whole text
    // and not to a single paragraph.
    QCOMPARE(int(text->document()->defaultTextOption().alignment()), alignment);
    // All three entries are looked at, so a second check mark left on by mistake fails as well.
    for (const QString& name :
         {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")}) {
        auto* action = window.findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(action->isChecked(), name == checked);
    }
}

// Pins the values used when the settings file has no keys. The font and colour tests expect these
// same faces, sizes and yellow as their fallback, so a change here has to be carried over there.
void ResultsWindowTest::designLook() {
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), {},
                                  settingsFile(), prompt_);
    auto* title = window.findChild<toolkit::TransparentLabel*>(QStringLiteral("透明标签_中奖结果"));
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    QVERIFY(title && text);
    QCOMPARE(title->font().family(), QStringLiteral("黑体"));
    QCOMPARE(title->font().pointSize(), 40);
    QVERIFY(title->font().bold());
    QCOMPARE(title->textColour(), QColor(255, 255, 0));
    QCOMPARE(title->toolTip(), QStringLiteral("双击本窗口任意位置关闭本页面！"));
    QCOMPARE(text->font().pointSize(), 26);
    QVERIFY(!text->font().bold());
    QCOMPARE(text->palette().color(QPalette::Text), QColor(255, 255, 0));
    QCOMPARE(text->palette().color(QPalette::Base), QColor(255, 0, 0));
    QCOMPARE(text->frameShape(), QFrame::NoFrame);
    // Hiding the bars does not disable them: the vertical bar's value is still what moves the
    // text, as the scroll test shows.
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(text->isReadOnly());
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    auto* timer = window.findChild<QTimer*>(QStringLiteral("时钟1"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 500);
    // The timer already runs although this window is never shown, so it is started during
    // construction and not by a show event.
    QVERIFY(timer->isActive());
}

// The expected columns use empty, 0 and an invalid colour to mean "keeps the design value",
// because the title and the text have different defaults. Stored colours are decimal numbers with
// red in the lowest byte: 65280 is 255 * 256, pure green, and 16711680 is 255 * 65536, pure blue.
void ResultsWindowTest::fontAndColourKeys_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("wantFace");
    QTest::addColumn<int>("wantSize");
    QTest::addColumn<QColor>("wantColour");

    QTest::newRow("all set") << QStringLiteral("WenQuanYi Zen Hei") << QStringLiteral("30")
                             << QStringLiteral("65280") << QStringLiteral("WenQuanYi Zen Hei") << 30
                             << QColor(0, 255, 0);
    // Full-width digits are read like ASCII ones, so ３６ gives 36.
    QTest::newRow("blue and full-width size")
        << QString() << QStringLiteral("３６") << QStringLiteral("16711680") << QString() << 36
        << QColor(0, 0, 255);
    // 18.9 becomes 18, not 19. The colour 8421504 is 128 + 128 * 256 + 128 * 65536, the same grey
    // in all three bytes.
    QTest::newRow("fraction truncated")
        << QString() << QStringLiteral("18.9") << QStringLiteral("8421504") << QString() << 18
        << QColor(128, 128, 128);
    // Size and colour differ on text that is no number. Both read as 0, but 0 is no usable size
    // and falls back to the design size, while 0 is a valid colour and draws black.
    QTest::newRow("not numbers") << QString() << QStringLiteral("大") << QStringLiteral("黄")
                                 << QString() << 0 << QColor(0, 0, 0);
    // Values too large for an int must not wrap round: the size stops at 1000 points and the
    // colour comes out white. Keeping just the low 24 bits of 99999999999 would give a different
    // colour.
    QTest::newRow("absurd size drawn at the largest")
        << QString() << QStringLiteral("99999999999") << QStringLiteral("99999999999") << QString()
        << 1000 << QColor(255, 255, 255);
    QTest::newRow("negative size")
        << QString() << QStringLiteral("-99999999999") << QStringLiteral("65280") << QString() << 0
        << QColor(0, 255, 0);
    // The three keys are written with empty values here. An empty colour keeps yellow, unlike the
    // unreadable one above, which turns black.
    QTest::newRow("nothing stored")
        << QString() << QString() << QString() << QString() << 0 << QColor();
}

// The same keys drive both fonts; an absent key (or a size that is no positive number) keeps
// the design value.
void ResultsWindowTest::fontAndColourKeys() {
    QFETCH(QString, face);
    QFETCH(QString, size);
    QFETCH(QString, colour);
    QFETCH(QString, wantFace);
    QFETCH(int, wantSize);
    QFETCH(QColor, wantColour);
    // Both groups get the same values, so one window is enough to check the text and the title
    // together.
    for (const auto& fontKeys : {keys::resultsFont, keys::resultsTitleFont}) {
        settingsFile().writeValue(keys::yanse, fontKeys.face, toGbk(face));
        settingsFile().writeValue(keys::yanse, fontKeys.size, toGbk(size));
        settingsFile().writeValue(keys::yanse, fontKeys.colour, toGbk(colour));
    }
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), {},
                                  settingsFile(), prompt_);
    auto* title = window.findChild<toolkit::TransparentLabel*>(QStringLiteral("透明标签_中奖结果"));
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    QCOMPARE(text->font().family(), wantFace.isEmpty() ? QStringLiteral("宋体") : wantFace);
    QCOMPARE(title->font().family(), wantFace.isEmpty() ? QStringLiteral("黑体") : wantFace);
    QCOMPARE(text->font().pointSize(), wantSize ? wantSize : 26);
    QCOMPARE(title->font().pointSize(), wantSize ? wantSize : 40);
    // Bold has no key of its own in these groups, so a stored face or size must not take it away
    // from the title.
    QVERIFY(title->font().bold());
    const QColor yellow(255, 255, 0);
    QCOMPARE(text->palette().color(QPalette::Text), wantColour.isValid() ? wantColour : yellow);
    QCOMPARE(title->textColour(), wantColour.isValid() ? wantColour : yellow);
}

// The results arrive as GBK bytes with CR LF line ends and must appear as Unicode with single line
// feeds, the blank last line included.
void ResultsWindowTest::showsResultsText() {
    const std::string results =
        toGbk(QStringLiteral("张三  ------  一等奖\r\n（李四---放弃领奖）\r\n"));
    // 8388608 is 128 * 65536, so only the blue byte is set and the expected colour is 0, 0, 128.
    // It has to reach both the text area and the window round it, or the margins would keep
    // another colour.
    settingsFile().writeValue(keys::yanse, keys::resultsBackground, "8388608");
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), results,
                                  settingsFile(), prompt_);
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    QCOMPARE(text->toPlainText(), QStringLiteral("张三  ------  一等奖\n（李四---放弃领奖）\n"));
    QCOMPARE(text->palette().color(QPalette::Base), QColor(0, 0, 128));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(0, 0, 128));
}

// 200 lines in an area that shows about 20: every tick moves the text up by one line until the
// last line is in view, then it stays.
void ResultsWindowTest::scrollsOneLinePerTick() {
    // The face and size are stored so that the window draws with the very font measured below;
    // otherwise the computed height would not stand for 20 lines.
    settingsFile().writeValue(keys::yanse, keys::resultsFont.face, "WenQuanYi Zen Hei");
    settingsFile().writeValue(keys::yanse, keys::resultsFont.size, "20");
    QFont font(QStringLiteral("WenQuanYi Zen Hei"), 20);
    // Room for 20 lines plus 8 for the document's top and bottom margins of 4 each. The 140 added
    // to the window's height is what the layout takes away again for the title, the separator and
    // the gaps.
    const int areaHeight = QFontMetrics(font).lineSpacing() * 20 + 8;
    results::ResultsWindow window(QRect(0, 0, 1024, areaHeight + 140), QStringLiteral("年会"),
                                  manyLines(200), settingsFile(), prompt_);
    // Showing the window applies the final sizes to the child widgets, and the bar's maximum
    // depends on the height of the text area.
    window.show();
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    QScrollBar* bar = text->verticalScrollBar();
    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End); // the empty line after the last CR LF
    // A plain text edit scrolls in lines, not pixels, so the maximum is about 201 - 20 = 181. The
    // range checked next leaves room for small differences in font metrics.
    const int last = bar->maximum();
    QVERIFY2(last >= 175 && last <= 185, qPrintable(QString::number(last)));
    QCOMPARE(bar->value(), 0);
    // Goes five ticks past the end to show that the value stays at `last` and neither overruns nor
    // starts again from the top.
    for (int tick = 1; tick <= last + 5; ++tick) {
        // Called directly in place of waiting for the timer, which would take half a second per
        // line.
        window.scrollOneLine();
        QCOMPARE(bar->value(), std::min(tick, last));
        QCoreApplication::processEvents();
        const bool lastLineInView = text->cursorRect(end).bottom() <= text->viewport()->height();
        // Checked in both directions: the last line must be hidden before the final step and
        // visible from it on, so stopping one line early or late fails.
        QCOMPARE(lastLineInView, tick >= last);
    }
}

void ResultsWindowTest::menuEntries() {
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), {},
                                  settingsFile(), prompt_);
    QStringList top;
    for (QAction* action : window.popupMenu()->actions()) {
        top << action->text();
    }
    // The order matters as well as the names, because the lookup below reaches the submenus by
    // their position.
    QCOMPARE(top, (QStringList{QStringLiteral("打印抽奖结果"), QStringLiteral("抽奖结果字体颜色"),
                               QStringLiteral("背景颜色"), QStringLiteral("标题"),
                               QStringLiteral("对齐方式"), QStringLiteral("关闭")}));
    // Works just for entries that have a submenu, here 标题 at 3 and 对齐方式 at 4; for the others
    // `menu()` is null.
    const auto subEntries = [&](int index) {
        QStringList names;
        for (QAction* action : window.popupMenu()->actions()[index]->menu()->actions()) {
            names << action->text();
        }
        return names;
    };
    QCOMPARE(subEntries(3),
             (QStringList{QStringLiteral("抽奖结果标题"), QStringLiteral("标题字体颜色")}));
    QCOMPARE(subEntries(4), (QStringList{QStringLiteral("左对齐"), QStringLiteral("居中"),
                                         QStringLiteral("右对齐")}));
}

void ResultsWindowTest::alignmentEntries() {
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), manyLines(2),
                                  settingsFile(), prompt_);
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    const struct {
        const char* entry;
        const char* stored;
        Qt::Alignment alignment;
    } cases[] = {{"右对齐", "2", Qt::AlignRight},
                 {"左对齐", "0", Qt::AlignLeft},
                 {"居中", "1", Qt::AlignHCenter}};
    for (const auto& row : cases) {
        const QString entry = QString::fromUtf8(row.entry);
        window.findChild<QAction*>(entry)->trigger();
        // The key is compared straight after the trigger: the choice is saved at once, not when
        // the window closes.
        QCOMPARE(settingsFile().readValue(keys::zbt, keys::resultsAlignment), row.stored);
        QCOMPARE(text->document()->defaultTextOption().alignment(), row.alignment);
        for (const QString& name :
             {QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")}) {
            QCOMPARE(window.findChild<QAction*>(name)->isChecked(), name == entry);
        }
    }
}

// The cancelled rows expect the font in use to be written out. With no keys stored that is the
// design font, and its yellow is 255 + 255 * 256 = 65535.
void ResultsWindowTest::fontEntriesWriteKeysEvenOnCancel_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QStringList>("written"); // face, size, colour

    QTest::newRow("results font confirmed")
        << QStringLiteral("抽奖结果字体颜色") << true
        << QStringList{QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("20"),
                       QStringLiteral("65280")};
    QTest::newRow("results font cancelled")
        << QStringLiteral("抽奖结果字体颜色") << false
        << QStringList{QStringLiteral("宋体"), QStringLiteral("26"), QStringLiteral("65535")};
    QTest::newRow("title font confirmed")
        << QStringLiteral("标题字体颜色") << true
        << QStringList{QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("20"),
                       QStringLiteral("65280")};
    QTest::newRow("title font cancelled")
        << QStringLiteral("标题字体颜色") << false
        << QStringList{QStringLiteral("黑体"), QStringLiteral("40"), QStringLiteral("65535")};
}

void ResultsWindowTest::fontEntriesWriteKeysEvenOnCancel() {
    QFETCH(QString, entry);
    QFETCH(bool, confirmed);
    QFETCH(QStringList, written);
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), {},
                                  settingsFile(), prompt_);
    QFont chosen(QStringLiteral("WenQuanYi Zen Hei"), 20);
    // Italic and underline are not among the face, size and colour keys. They tell apart a font
    // applied to the widget as chosen from one rebuilt out of the stored values, which would lose
    // both.
    chosen.setItalic(true);
    chosen.setUnderline(true);
    if (confirmed) {
        prompt_.queueFont(toolkit::QtPrompt::FontChoice{chosen, QColor(0, 255, 0)});
    } else {
        // An empty answer plays the part of a cancelled font dialog.
        prompt_.queueFont(std::nullopt);
    }
    window.findChild<QAction*>(entry)->trigger();

    const bool title = entry == QStringLiteral("标题字体颜色");
    const auto& fontKeys = title ? keys::resultsTitleFont : keys::resultsFont;
    // The default "-" tells a missing key from an empty one, so a value that was never written
    // can't pass for a blank one.
    QCOMPARE(fromGbk(settingsFile().readValue(keys::yanse, fontKeys.face, "-")), written[0]);
    QCOMPARE(fromGbk(settingsFile().readValue(keys::yanse, fontKeys.size, "-")), written[1]);
    QCOMPARE(fromGbk(settingsFile().readValue(keys::yanse, fontKeys.colour, "-")), written[2]);
    // The other font's keys are left alone.
    const auto& otherKeys = title ? keys::resultsFont : keys::resultsTitleFont;
    QCOMPARE(settingsFile().readValue(keys::yanse, otherKeys.face, "-"), "-");

    // The cast gives both branches a common type; the label and the text edit are unrelated
    // pointers that the conditional could not combine by itself.
    QWidget* target = title ? static_cast<QWidget*>(window.findChild<toolkit::TransparentLabel*>())
                            : window.findChild<QPlainTextEdit*>();
    QCOMPARE(target->font().italic(), confirmed);
    QCOMPARE(target->font().underline(), confirmed);
}

// Unlike the font entries, a cancelled colour dialog writes nothing. The cancelled case runs
// first, while the key is still absent, since after a confirmed choice its absence could no longer
// be checked.
void ResultsWindowTest::backgroundEntry() {
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), {},
                                  settingsFile(), prompt_);
    auto* text = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    QAction* entry = window.findChild<QAction*>(QStringLiteral("背景颜色"));

    prompt_.queueColour(std::nullopt);
    entry->trigger();
    QCOMPARE(settingsFile().readValue(keys::yanse, keys::resultsBackground, "-"), "-");
    QCOMPARE(text->palette().color(QPalette::Base), QColor(255, 0, 0));

    prompt_.queueColour(QColor(10, 20, 30));
    entry->trigger();
    // Red is in the lowest byte: 10 + 5120 + 1966080 = 1971210. Swapping red and blue would give
    // another number, which is why the three parts differ.
    QCOMPARE(settingsFile().readValue(keys::yanse, keys::resultsBackground),
             std::to_string(10 + 256 * 20 + 65536 * 30));
    QCOMPARE(text->palette().color(QPalette::Base), QColor(10, 20, 30));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(10, 20, 30));
}

void ResultsWindowTest::titleEntry_data() {
    QTest::addColumn<std::optional<QString>>("entered");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("confirmed") << std::optional<QString>(QStringLiteral("优秀员工名单"))
                               << QStringLiteral("优秀员工名单") << QStringLiteral("优秀员工名单");
    // A confirmed empty title is stored and shown as blank at once. The fallback to the main title
    // applies when a window is opened, as the empty row of `setUp_data` shows, and not to the
    // label already on screen.
    QTest::newRow("confirmed empty") << std::optional<QString>(QString()) << QString() << QString();
    QTest::newRow("cancelled") << std::optional<QString>() << QStringLiteral("旧标题")
                               << QStringLiteral("旧标题");
}

void ResultsWindowTest::titleEntry() {
    QFETCH(std::optional<QString>, entered);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // An old title is stored beforehand so that the cancelled row can prove that both the key and
    // the label keep it.
    settingsFile().writeValue(keys::zbt, keys::resultsTitle, toGbk(QStringLiteral("旧标题")));
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), {},
                                  settingsFile(), prompt_);
    prompt_.queueText(entered);
    window.findChild<QAction*>(QStringLiteral("抽奖结果标题"))->trigger();
    QCOMPARE(fromGbk(settingsFile().readValue(keys::zbt, keys::resultsTitle, "-")), stored);
    QCOMPARE(window.findChild<toolkit::TransparentLabel*>()->text(), shown);
}

void ResultsWindowTest::closeEntryAndDoubleClicks_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("关闭") << QStringLiteral("menu");
    QTest::newRow("double click on the text") << QStringLiteral("text");
    QTest::newRow("double click on the title") << QStringLiteral("title");
    QTest::newRow("double click on the window") << QStringLiteral("window");
}

void ResultsWindowTest::closeEntryAndDoubleClicks() {
    QFETCH(QString, how);
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), manyLines(3),
                                  settingsFile(), prompt_);
    // Attached before the window can close, so that no signal is missed.
    QSignalSpy finished(&window, &QDialog::finished);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (how == QStringLiteral("menu")) {
        window.findChild<QAction*>(QStringLiteral("关闭"))->trigger();
    } else if (how == QStringLiteral("text")) {
        // Mouse events of a text edit arrive at its viewport, so sending them to the edit itself
        // would not act like a real click.
        QTest::mouseDClick(window.findChild<QPlainTextEdit*>()->viewport(), Qt::LeftButton);
    } else if (how == QStringLiteral("title")) {
        QTest::mouseDClick(window.findChild<toolkit::TransparentLabel*>(), Qt::LeftButton);
    } else {
        // Between the separator and the text.
        QTest::mouseDClick(&window, Qt::LeftButton, {}, QPoint(500, 136));
    }
    QVERIFY(!window.isVisible());
    // Hidden alone is not enough: `finished` must come exactly once, so a double click that closed
    // the dialog twice would fail here.
    QCOMPARE(finished.count(), 1);
}

void ResultsWindowTest::rightPressOpensMenu_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("opens");
    QTest::newRow("title") << QStringLiteral("title") << true;
    QTest::newRow("text") << QStringLiteral("text") << true;
    // The gap between the separator and the text belongs to the window itself, which closes on a
    // double click but has no popup menu on a right press.
    QTest::newRow("window between them") << QStringLiteral("window") << false;
}

void ResultsWindowTest::rightPressOpensMenu() {
    QFETCH(QString, where);
    QFETCH(bool, opens);
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), manyLines(3),
                                  settingsFile(), prompt_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget* target = &window;
    QPoint at(500, 136);
    if (where == QStringLiteral("title")) {
        target = window.findChild<toolkit::TransparentLabel*>();
        at = QPoint(40, 30);
    } else if (where == QStringLiteral("text")) {
        target = window.findChild<QPlainTextEdit*>()->viewport();
        at = QPoint(40, 30);
    }
    // A press without a release, since the menu opens on the press. It must open without blocking:
    // a menu run with its own event loop would hold this call until it closed, and the visibility
    // check after it would then fail.
    QTest::mousePress(target, Qt::RightButton, {}, at);
    QCOMPARE(window.popupMenu()->isVisible(), opens);
    if (opens) {
        // The menu's corner lies at the pointer, so the point has to be mapped from the widget
        // that was pressed, whose origin differs from the window's.
        QCOMPARE(window.popupMenu()->pos(), target->mapToGlobal(at));
        // An open popup grabs mouse and keyboard, so it is closed before the window is checked and
        // destroyed.
        window.popupMenu()->hide();
    }
    QVERIFY(window.isVisible());
}

// A `QDialog` rejects itself on Escape by default, so the window has to stop that key. It can't do
// so by disabling `reject()`, because closing from outside, tested below, goes through it.
void ResultsWindowTest::escapeDoesNotClose() {
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), manyLines(3),
                                  settingsFile(), prompt_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Sent to the text edit, from which a key it does not use travels up to the dialog.
    QTest::keyClick(window.findChild<QPlainTextEdit*>(), Qt::Key_Escape);
    QVERIFY(window.isVisible());
}

// The F1 hotkey closes the open window from outside through the handle `opened` gives.
void ResultsWindowTest::openResultsWindowIsModalAndClosesFromOutside() {
    bool wasModal = false;
    QRect geometry;
    QPointer<results::ResultsWindow> handle;
    results::openResultsWindow(
        nullptr, QRect(10, 20, 1366, 768), QStringLiteral("年会"), manyLines(2), settingsFile(),
        prompt_, [&](results::ResultsWindow& window) {
            handle = &window;
            // The call blocks until the window closes, so the checks must run inside its event
            // loop; a zero timer fires once that loop is running. With the window as its context
            // the timer is dropped if the window goes first. Capturing locals by reference works
            // because they outlive the blocking call.
            QTimer::singleShot(0, &window, [&window, &wasModal, &geometry] {
                wasModal = window.isVisible() && window.windowModality() == Qt::ApplicationModal;
                geometry = window.geometry();
                // Ends the modal loop. Without it `openResultsWindow` would wait for a user and
                // the test would hang.
                window.reject();
            });
        });
    QVERIFY(wasModal);
    QCOMPARE(geometry, QRect(10, 20, 1366, 768));
    QVERIFY(handle.isNull()); // gone once the call returns
}

// Widgets need a `QApplication`, which this macro creates. The moc file is included after it
// because the `Q_OBJECT` class is declared in a source file and not in a header.
QTEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"
