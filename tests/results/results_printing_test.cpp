// Printing the results: checked by printing to a PDF file and reading its text back.
#include "results/list_window.h"
#include "results/results_window.h"
#include "results/text_printing.h"
#include "settings/settings_file.h"
#include "tests/support/scripted_prompt.h"
#include "toolkit/gbk_text.h"
#include "toolkit/transparent_label.h"

#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using toolkit::toGbk;

namespace {

// Plays the print dialog: directs the printer to a PDF file and answers true, as if the operator
// had accepted. The path is captured by value because the returned function outlives this call.
results::ChoosePrinter printTo(const QString& path) {
    return [path](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    };
}

// Gives the program's standard output, or an empty string when it cannot be started, exits with an
// error code or runs longer than 60 seconds. The tests then fail on what they compare.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of every page, each line with its blanks around it dropped and blanks inside it
// folded to one (a PDF keeps positions, not spaces).
QList<QStringList> pagesOf(const QString& pdf) {
    QList<QStringList> pages;
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    QStringList pageTexts = text.split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so "p1\fp2\f" splits into three pieces and the
    // last, blank one is no page. An empty output from run() is dropped here too and gives no
    // pages at all.
    if (!pageTexts.isEmpty() && pageTexts.last().trimmed().isEmpty()) {
        pageTexts.removeLast();
    }
    for (const QString& page : pageTexts) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            lines << line.simplified();
        }
        // Blank lines at the end of a page are dropped, but those between lines stay, because the
        // tests check where the empty lines are.
        while (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
        }
        pages << lines;
    }
    return pages;
}

// Filled by position in wordsOf, so the order of the fields matters there: bottom comes before
// right.
struct Word {
    double left, top, bottom, right;
    QString text;
};

// Every word with its box in points, page by page.
QList<QList<Word>> wordsOf(const QString& pdf) {
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"});
    QList<QList<Word>> pages;
    // Matches either the start of a page tag or a whole word element with its four coordinates and
    // its text, so one pass over the output meets pages and words in document order.
    static const QRegularExpression pattern(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const auto& match : pattern.globalMatch(html)) {
        if (match.captured(0) == QStringLiteral("<page ")) {
            pages.append(QList<Word>());
            continue;
        }
        // A word belongs to the page whose tag came last, which relies on a page tag coming before
        // the first word. Captures 4 and 3 are swapped because the output gives xMax before yMax
        // while Word holds bottom before right.
        pages.last().append({match.captured(1).toDouble(), match.captured(2).toDouble(),
                             match.captured(4).toDouble(), match.captured(3).toDouble(),
                             match.captured(5)});
    }
    return pages;
}

// Every line carries its own number, so a line that is lost, repeated or out of order at a page
// break shows up in the comparison.
std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += toGbk(QStringLiteral("第%1名  ------  一等奖").arg(i)) + "\r\n";
    }
    return text;
}

} // namespace

class ResultsPrintingTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void titleEmptyLineThenResults();
    void emptyResults();
    void lineEndsOfEveryKind();
    void longResultsFillSeveralPagesInOrder();
    void marginsOfOneHundredPoints();
    void cancelledDialogPrintsNothing();
    void listWindowPrintsItsText();
    void theAuditSealIsShownAndPrintedAfterTheResults();
    void theGroupedResultsArePrintedFromTheConsole();

  private:
    QString print(const std::string& results, const QString& mainTitle = QStringLiteral("年会"));
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<settings::SettingsFile> settings_;
    test_support::ScriptedPrompt prompt_;
};

void ResultsPrintingTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The settings path lies in the test's own directory, so no settings file outside it is used.
    settings_ = std::make_unique<settings::SettingsFile>(
        dir_->filePath(QStringLiteral("peizhi.a")).toStdString());
}

// Prints through a real ResultsWindow and gives the path of the PDF. The window is destroyed
// before the caller reads the file. A failed print is not reported here; a missing file reads back
// as no pages.
QString ResultsPrintingTest::print(const std::string& results, const QString& mainTitle) {
    const QString pdf = dir_->filePath(QStringLiteral("out.pdf"));
    results::ResultsWindow window(QRect(0, 0, 1024, 768), mainTitle, results, *settings_, prompt_);
    window.setPrinterChoice(printTo(pdf));
    window.printResults();
    return pdf;
}

void ResultsPrintingTest::titleEmptyLineThenResults() {
    const QString pdf =
        print(toGbk(QStringLiteral("张三  ------  一等奖\r\n李四  ------  一等奖\r\n")));
    const auto pages = pagesOf(pdf);
    QCOMPARE(pages.size(), 1);
    // The heading is the main title with 抽奖结果 joined to it. The double blanks around the dashes
    // come back as single ones because pagesOf folds them.
    QCOMPARE(pages[0], (QStringList{QStringLiteral("年会抽奖结果"), QString(),
                                    QStringLiteral("张三 ------ 一等奖"),
                                    QStringLiteral("李四 ------ 一等奖")}));
    QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("(A4)")));
}

void ResultsPrintingTest::emptyResults() {
    const QString pdf = print({});
    const auto pages = pagesOf(pdf);
    QCOMPARE(pages.size(), 1);
    // pagesOf drops blank lines at the end of a page, so the heading is all that remains, whether
    // or not an empty line was printed after it.
    QCOMPARE(pages[0], QStringList{QStringLiteral("年会抽奖结果")});
}

void ResultsPrintingTest::lineEndsOfEveryKind() {
    // CR LF, a lone CR and a lone LF each end one line. Only the two line feeds after d4 make an
    // empty line; reading CR LF as two ends would put another one after a1.
    const QString pdf = print("a1\r\nb2\rc3\nd4\n\ne5");
    QCOMPARE(pagesOf(pdf)[0], (QStringList{QStringLiteral("年会抽奖结果"), QString(), "a1", "b2",
                                           "c3", "d4", QString(), "e5"}));
}

void ResultsPrintingTest::longResultsFillSeveralPagesInOrder() {
    const QString pdf = print(numberedLines(200));
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    // The page count comes from pdfinfo, so it does not depend on how pagesOf splits the text.
    QVERIFY(pagesLine.match(info).hasMatch());
    QVERIFY(pagesLine.match(info).captured(1).toInt() > 1);

    QStringList printed;
    // The pages are joined into one list, so the comparison runs across the page breaks. The
    // heading is expected once, which means later pages must not repeat it.
    for (const QStringList& page : pagesOf(pdf)) {
        for (const QString& line : page) {
            if (!line.isEmpty()) {
                printed << line;
            }
        }
    }
    QStringList expected{QStringLiteral("年会抽奖结果")};
    for (int i = 1; i <= 200; ++i) {
        expected << QStringLiteral("第%1名 ------ 一等奖").arg(i);
    }
    QCOMPARE(printed, expected);
}

// The text starts 100 points from the left and top edges of the paper on every page and never
// reaches into the bottom 100 points.
void ResultsPrintingTest::marginsOfOneHundredPoints() {
    const auto pages = wordsOf(print(numberedLines(120)));
    QVERIFY(pages.size() > 1);
    // The height of A4 in points: 297 mm / 25.4 * 72 = 841.89.
    const double paperHeight = 841.89;
    for (const auto& words : pages) {
        QVERIFY(!words.isEmpty());
        // Start values beyond any position on the page, so the first word replaces them.
        double left = 1e9;
        double top = 1e9;
        double bottom = 0;
        for (const Word& word : words) {
            left = std::min(left, word.left);
            top = std::min(top, word.top);
            bottom = std::max(bottom, word.bottom);
        }
        // The small tolerances here and for the top allow for word boxes that do not begin exactly
        // where the text is placed. The bottom gets none: no box may reach below 841.89 - 100 =
        // 741.89.
        QVERIFY2(std::abs(left - 100) < 1.5, qPrintable(QString::number(left)));
        QVERIFY2(top >= 99 && top < 104, qPrintable(QString::number(top)));
        QVERIFY2(bottom <= paperHeight - 100, qPrintable(QString::number(bottom)));
    }
    // Every full page is filled down to its last line that fits.
    const auto& first = pages.first();
    double lastBottom = 0;
    for (const Word& word : first) {
        lastBottom = std::max(lastBottom, word.bottom);
    }
    // The lowest word must end below 741.89 - 25 = 716.89 points, so less than 25 points stay
    // unused above the bottom margin. Only the first page is measured, as the last one may be
    // partly empty.
    QVERIFY2(lastBottom > paperHeight - 100 - 25, qPrintable(QString::number(lastBottom)));
}

void ResultsPrintingTest::cancelledDialogPrintsNothing() {
    const QString pdf = dir_->filePath(QStringLiteral("never.pdf"));
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), "x\r\n",
                                  *settings_, prompt_);
    bool asked = false;
    // The printer is set up completely before the refusal, so a window that ignored the false
    // would leave a PDF behind for the check below to find.
    window.setPrinterChoice([&](QPrinter& printer, QWidget*) {
        asked = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    });
    window.printResults();
    // Without this, a window that never asked for a printer would pass as well.
    QVERIFY(asked);
    QVERIFY(!QFile::exists(pdf));
}

void ResultsPrintingTest::theAuditSealIsShownAndPrintedAfterTheResults() {
    const QString pdf = dir_->filePath(QStringLiteral("sealed.pdf"));
    // 64 hex digits in four runs of 16 that differ in their first digit (0, 1, 2, 3), so a run
    // that is lost, repeated or moved changes the printed result.
    const QString hash =
        QStringLiteral("0123456789abcdef1123456789abcdef2123456789abcdef3123456789abcdef");
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"),
                                  toGbk(QStringLiteral("张三  ------  一等奖\r\n")), *settings_,
                                  prompt_);
    window.setAuditSeal(QStringLiteral("e3b0 c442 98fc 1c14"), hash,
                        QStringLiteral("第 3 批 · 校验码 0A1B-2C3D"));
    const auto* seal = window.findChild<toolkit::TransparentLabel*>(QStringLiteral("标签_审计"));
    QVERIFY(seal != nullptr);
    QVERIFY(seal->text().contains(QStringLiteral("名单指纹 e3b0 c442 98fc 1c14")));
    // The label holds the hash unbroken, while the paper splits it into groups of eight digits,
    // four groups to a line.
    QVERIFY(seal->text().contains(hash));
    QVERIFY(seal->text().contains(QStringLiteral("第 3 批 · 校验码 0A1B-2C3D")));
    QVERIFY(window.rect().contains(seal->geometry()));
    const auto* list = window.findChild<QWidget*>(QStringLiteral("编辑框1"));
    QVERIFY(list != nullptr);
    QVERIFY2(list->geometry().bottom() < seal->y(), "the list runs under the seal");
    window.setPrinterChoice(printTo(pdf));
    window.printResults();
    const auto pages = pagesOf(pdf);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0], (QStringList{QStringLiteral("年会抽奖结果"), QString(),
                                    QStringLiteral("张三 ------ 一等奖"), QString(),
                                    QStringLiteral("名单指纹：e3b0 c442 98fc 1c14"),
                                    QStringLiteral("记录链："),
                                    QStringLiteral("01234567 89abcdef 11234567 89abcdef"),
                                    QStringLiteral("21234567 89abcdef 31234567 89abcdef"),
                                    QStringLiteral("最新一批：第 3 批 · 校验码 0A1B-2C3D")}));
    // Every digit of the hash lies on the paper, inside the right margin (A4: 595 points wide).
    const auto words = wordsOf(pdf);
    QCOMPARE(words.size(), 1);
    QString printed;
    for (const Word& word : words[0]) {
        // Picks out the hash groups: 01234567 fits, but e3b0 is too short and 0A1B-2C3D has
        // capitals and a dash. Joined in reading order, the groups must give the whole hash again.
        if (word.text.contains(QRegularExpression(QStringLiteral("^[0-9a-f]{8}$")))) {
            printed += word.text;
            // The right edge may reach 595 - 100 = 495 points, plus one point of tolerance.
            QVERIFY2(word.right <= 595.0 - 100.0 + 1.0, qPrintable(word.text));
        }
    }
    QCOMPARE(printed, hash);
}

void ResultsPrintingTest::listWindowPrintsItsText() {
    const QString pdf = dir_->filePath(QStringLiteral("list.pdf"));
    results::ListWindow window(QStringLiteral("王五\r\n赵六\r\n"), prompt_);
    window.setPrinterChoice(printTo(pdf));
    window.print();
    // The list is printed without a heading, so its first name is the first line on the page.
    QCOMPARE(pagesOf(pdf)[0], (QStringList{QStringLiteral("王五"), QStringLiteral("赵六")}));
}

// The stage hands the window the results grouped by level and the console to stand the print
// dialog on: the paper has the groups, the window keeps showing the results as drawn.
void ResultsPrintingTest::theGroupedResultsArePrintedFromTheConsole() {
    const QString pdf = dir_->filePath(QStringLiteral("grouped.pdf"));
    // The drawn order puts 王五 first and the grouped text puts 张三 first, so printing or showing the
    // wrong one of the two fails the comparison.
    const std::string drawn =
        toGbk(QStringLiteral("王五  ------  一等奖\r\n张三  ------  特等奖\r\n"));
    results::ResultsWindow window(QRect(0, 0, 1024, 768), QStringLiteral("年会"), drawn, *settings_,
                                  prompt_);
    QWidget console;
    window.setPrintedResults(
        toGbk(QStringLiteral("特等奖（1 名）\r\n张三\r\n\r\n一等奖（1 名）\r\n王五\r\n")));
    window.setDialogParent(&console);
    QWidget* dialogParent = nullptr;
    window.setPrinterChoice([&](QPrinter& printer, QWidget* parent) {
        dialogParent = parent;
        // Notes the parent it was given, then leaves the printer's setup to printTo, so the PDF is
        // made as in the other tests.
        return printTo(pdf)(printer, parent);
    });
    window.printResults();
    QCOMPARE(dialogParent, &console);
    const auto pages = pagesOf(pdf);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0],
             (QStringList{QStringLiteral("年会抽奖结果"), QString(),
                          QStringLiteral("特等奖（1 名）"), QStringLiteral("张三"), QString(),
                          QStringLiteral("一等奖（1 名）"), QStringLiteral("王五")}));
    const auto* list = window.findChild<QPlainTextEdit*>(QStringLiteral("编辑框1"));
    QVERIFY(list != nullptr);
    QVERIFY(list->toPlainText().startsWith(QStringLiteral("王五  ------  一等奖")));
}

QTEST_MAIN(ResultsPrintingTest)
#include "results_printing_test.moc"
