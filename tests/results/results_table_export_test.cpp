// 导出为 Excel… and 导出为 CSV… of the results and the non-winner list, read back with an
// independent reader (openpyxl and Python's csv module) and compared cell by cell.
#include "results/list_window.h"
#include "results/table_export.h"
#include "tests/support/scripted_prompt.h"
#include "toolkit/gbk_text.h"
#include "toolkit/qt_prompt.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using toolkit::toGbk;

namespace {

// What the reader saw: the cells as text, and the workbook's other facts.
QJsonObject readBack(const QString& path) {
    // Runs the Python reader on the file and gives the JSON object it prints. A failure is logged
    // and gives an empty object, which rowsOf turns into no rows, so the comparison in the test
    // fails.
    QProcess reader;
    // QUORVANE_SOURCE_DIR has to expand to a string literal, since it is joined to the script's
    // path at compile time.
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QUORVANE_SOURCE_DIR "/tests/tools/read_table.py"), path});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        qWarning() << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QList<QStringList> rowsOf(const QJsonObject& table) {
    QList<QStringList> rows;
    for (const QJsonValue& row : table.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray()) {
            // toString() gives an empty string for a JSON value that is no string, so the reader
            // has to hand over numbers as text too.
            cells << cell.toString();
        }
        rows << cells;
    }
    return rows;
}

QStringList header() {
    return {QStringLiteral("序号"), QStringLiteral("中奖者"), QStringLiteral("奖项"),
            QStringLiteral("备注")};
}

// The results of a draw: winners of two levels (a name outside GBK, a telephone number, a
// name with a comma and quotes), a forfeit of a winner, a forfeit that names nobody drawn and a
// line edited by hand.
const QString kResults = QStringLiteral("张三  ------  一等奖\r\n"
                                        "𠮷野家 䶮  ------  一等奖\r\n"
                                        "13812345678  ------  特等奖（现金）\r\n"
                                        "王, \"小\"明  ------  二等奖\r\n"
                                        "=1+1  ------  三等奖\r\n"
                                        "（张三---放弃领奖）\r\n"
                                        "（张山---放弃领奖）\r\n"
                                        "一等奖：李四 王五\r\n");

// The rows that kResults must give. 张三 gave up, so his row stays but has no number, and counting
// starts with the next winner. 张山 matches nobody drawn and gets a row of his own without a prize.
// The line edited by hand goes whole into the winner column. In CSV an apostrophe comes before
// =1+1, because a spreadsheet would otherwise take the cell for a formula.
QList<QStringList> expectedResultRows(bool csv) {
    return {header(),
            {"", "张三", "一等奖", "放弃领奖"},
            {"1", "𠮷野家 䶮", "一等奖", ""},
            {"2", "13812345678", "特等奖（现金）", ""},
            {"3", "王, \"小\"明", "二等奖", ""},
            {"4", csv ? "'=1+1" : "=1+1", "三等奖", ""},
            {"", "张山", "", "放弃领奖"},
            {"", "一等奖：李四 王五", "", ""}};
}

} // namespace

class ResultsTableExportTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        prompt_ = test_support::ScriptedPrompt();
    }

    void resultsLinesBecomeRows() {
        const office::Sheet sheet = results::resultsSheet(toGbk(kResults));
        QCOMPARE(sheet.header, header());
        // Eight lines give seven rows: the forfeit of 张三 marks the row he already has and adds
        // none.
        QCOMPARE(sheet.rows.size(), std::size_t(7));
        // The name holds a character outside GBK, which has to survive toGbk and the way back.
        QCOMPARE(sheet.rows[1].at(1).toString(), QStringLiteral("𠮷野家 䶮"));
        // The number is held as an int, not as text, so that the workbook can get a numeric cell.
        QCOMPARE(sheet.rows[1].at(0).typeId(), QMetaType::Int);
        QCOMPARE(results::resultsSheet("").rows.size(), std::size_t(0));
        // A last line without its line end still counts.
        QCOMPARE(results::resultsSheet(toGbk(QStringLiteral("甲  ------  乙"))).rows.size(),
                 std::size_t(1));
    }

    // Ten places of 二等奖: the fourth winner gives up and a replacement is drawn. Eleven rows,
    // 序号 1 to 10 for the places held, and the one who gave up marked.
    void aForfeitedWinnersRowIsMarkedAndPlacesCountRight() {
        QString text;
        for (int i = 1; i <= 10; ++i) {
            text += QStringLiteral("员工%1  ------  二等奖\r\n").arg(i);
        }
        text += QStringLiteral("（员工4---放弃领奖）\r\n员工11  ------  二等奖\r\n");
        // 员工1 to 员工3 keep 1 to 3, 员工4 loses his number, 员工5 to 员工10 move up to 4 to 9, and the
        // replacement 员工11 takes 10.
        const office::Sheet sheet = results::resultsSheet(toGbk(text));
        QCOMPARE(sheet.rows.size(), std::size_t(11));
        QStringList gaveUp;
        QList<int> numbers;
        for (const QVariantList& row : sheet.rows) {
            QCOMPARE(row.at(2).toString(), QStringLiteral("二等奖"));
            if (row.at(3).toString() == QStringLiteral("放弃领奖")) {
                gaveUp << row.at(1).toString();
                QCOMPARE(row.at(0).toString(), QString());
            } else {
                numbers << row.at(0).toInt();
            }
        }
        QCOMPARE(gaveUp, QStringList{QStringLiteral("员工4")});
        QCOMPARE(numbers, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // The replacement stands where it was drawn, at the end, not in the row of the winner who
        // gave up.
        QCOMPARE(sheet.rows.back().at(1).toString(), QStringLiteral("员工11"));
    }

    void resultsExportReadsBackCellByCell_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("written"); // the file's name after the suffix is ensured
        QTest::newRow("excel") << QStringLiteral("导出为 Excel…") << QStringLiteral("结果.xlsx")
                               << QStringLiteral("结果.xlsx");
        QTest::newRow("excel, suffix added")
            << QStringLiteral("导出为 Excel…") << QStringLiteral("结果")
            << QStringLiteral("结果.xlsx");
        QTest::newRow("csv") << QStringLiteral("导出为 CSV…") << QStringLiteral("结果.csv")
                             << QStringLiteral("结果.csv");
        // A wrong suffix is kept and the right one added after it, so a file the operator named
        // 结果.xlsx is not touched by a CSV export.
        QTest::newRow("csv, wrong suffix")
            << QStringLiteral("导出为 CSV…") << QStringLiteral("结果.xlsx")
            << QStringLiteral("结果.xlsx.csv");
    }

    void resultsExportReadsBackCellByCell() {
        QFETCH(QString, entry);
        QFETCH(QString, fileName);
        QFETCH(QString, written);
        // The entry's text serves only to choose the format; no menu is opened.
        const bool csv = entry.contains(QStringLiteral("CSV"));
        // Queued before the export, which asks the prompt for the file name while it runs.
        prompt_.queueFile(dir_->filePath(fileName));
        QVERIFY(results::exportResultsTable(prompt_, dir_->path(), toGbk(kResults),
                                            csv ? results::TableFormat::Csv
                                                : results::TableFormat::Xlsx));
        const QString path = dir_->filePath(written);
        QVERIFY(QFile::exists(path));
        const QJsonObject table = readBack(path);
        QCOMPARE(rowsOf(table), expectedResultRows(csv));
        if (csv) {
            // The byte order mark lets Excel recognize the CSV as UTF-8; without it Chinese text
            // may be read in the system's code page.
            QVERIFY(table.value(QStringLiteral("bom")).toBool());
            QVERIFY(table.value(QStringLiteral("crlf")).toBool());
            // The checks after this concern facts that only a workbook has: sheet name, bold
            // header, cell types and column widths.
            return;
        }
        QCOMPARE(table.value(QStringLiteral("sheet")).toString(), QStringLiteral("抽奖结果"));
        QVERIFY(table.value(QStringLiteral("bold_header")).toBool());
        // 序号 is a number; every other cell is text, the telephone number and =1+1 included.
        const QJsonArray types = table.value(QStringLiteral("types")).toArray();
        // The header is row 0, so row 3 is the telephone number and row 5 is =1+1. openpyxl gives
        // "n" for a number, "s" for a string and "f" for a formula, so "s" shows that neither was
        // converted.
        QCOMPARE(types.at(3).toArray().at(0).toString(), QStringLiteral("n"));
        QCOMPARE(types.at(3).toArray().at(1).toString(), QStringLiteral("s"));
        QCOMPARE(types.at(5).toArray().at(1).toString(), QStringLiteral("s"));
        // Each column fits its longest text (a Chinese character counts two).
        const QJsonArray widths = table.value(QStringLiteral("widths")).toArray();
        QCOMPARE(widths.size(), 4);
        QVERIFY(widths.at(1).toDouble() >= 16); // 一等奖：李四 王五: 8 Chinese + 1 space
        QVERIFY(widths.at(2).toDouble() >= 14); // 特等奖（现金）: 7 Chinese
        // 序号 and its one-digit numbers need less room than the names, so equal widths for all
        // columns would fail here.
        QVERIFY(widths.at(0).toDouble() < widths.at(1).toDouble());
    }

    void anEmptyResultsTextGivesTheHeaderOnly() {
        const QString path = dir_->filePath(QStringLiteral("空.xlsx"));
        prompt_.queueFile(path);
        // Having no results is not an error: the export succeeds and still writes a file.
        QVERIFY(results::exportResultsTable(prompt_, dir_->path(), "", results::TableFormat::Xlsx));
        QCOMPARE(rowsOf(readBack(path)), QList<QStringList>{header()});
    }

    void cancelledOrUnwritableExports() {
        // An empty optional plays a cancelled file dialog: the export returns false, shows no
        // message and leaves no file.
        prompt_.queueFile(std::nullopt);
        QVERIFY(!results::exportResultsTable(prompt_, dir_->path(), toGbk(kResults),
                                             results::TableFormat::Xlsx));
        QVERIFY(prompt_.shownMessages().isEmpty());
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());

        for (const auto format : {results::TableFormat::Xlsx, results::TableFormat::Csv}) {
            // The whole message list is compared below, so the message from the format before must
            // be cleared first.
            prompt_.shownMessages().clear();
            const QString nowhere = dir_->filePath(QStringLiteral("no/such/dir/结果.xlsx"));
            // The message names the path after the suffix was ensured: the .xlsx name stays as it
            // is for Excel and becomes 结果.xlsx.csv for CSV.
            const QString shown =
                format == results::TableFormat::Xlsx ? nowhere : nowhere + QStringLiteral(".csv");
            prompt_.queueFile(nowhere);
            prompt_.queueAnswer(core::Answer::Ok);
            QVERIFY(!results::exportResultsTable(prompt_, dir_->path(), toGbk(kResults), format));
            QCOMPARE(prompt_.shownMessages(),
                     QStringList{QStringLiteral("信息：|无法保存文件：") + shown});
        }
    }

    void anExportReplacesAnOlderFileWhole() {
        const QString path = dir_->filePath(QStringLiteral("结果.csv"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // 100000 old bytes are far more than the export writes, so any that remained would read
        // back as extra content.
        old.write(QByteArray(100000, 'x'));
        // Closed before the export, so no buffered bytes are written over the new file later.
        old.close();
        prompt_.queueFile(path);
        QVERIFY(results::exportResultsTable(prompt_, dir_->path(), toGbk(kResults),
                                            results::TableFormat::Csv));
        QCOMPARE(rowsOf(readBack(path)), expectedResultRows(true));
    }

    void theNonWinnerListSavesAsTables_data() {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("excel") << QStringLiteral("名单.xlsx");
        // The suffix is recognized in capitals too: the file keeps exactly this name, with no
        // second .csv added.
        QTest::newRow("csv") << QStringLiteral("名单.CSV");
    }

    void theNonWinnerListSavesAsTables() {
        QFETCH(QString, fileName);
        const QString path = dir_->filePath(fileName);
        results::ListWindow window(QStringLiteral("王五\r\n𠮷野家\r\n13900001111\r\n"), prompt_);
        // No format is passed along: the suffix of the chosen name alone makes saveAs write a
        // table here, where a .txt name gives plain text.
        window.setSaveChoice([&](QWidget*) { return std::optional<QString>(path); });
        QVERIFY(window.saveAs());
        const QList<QStringList> expected = {
            {"序号", "未中奖者"}, {"1", "王五"}, {"2", "𠮷野家"}, {"3", "13900001111"}};
        // The window's lines become numbered rows under a header of two columns, and the telephone
        // number keeps all its digits.
        QCOMPARE(rowsOf(readBack(path)), expected);
        QCOMPARE(window.windowTitle(), fileName + QStringLiteral(" - 未中奖名单"));
    }

  private:
    std::unique_ptr<QTemporaryDir> dir_;

  private:
    test_support::ScriptedPrompt prompt_;
};

QTEST_MAIN(ResultsTableExportTest)
#include "results_table_export_test.moc"
