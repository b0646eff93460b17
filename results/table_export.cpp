/*
 * Turns the GBK results text or the shown non-winner list into a sheet of rows under a header, and
 * writes a sheet as xlsx or CSV. exportResultsTable runs the whole path for the results: ask for a
 * file, settle its suffix, build the sheet, write it, and report a failed write. Nothing is kept
 * between calls.
 */
#include "table_export.h"

#include "core/result_reading.h"
#include "office/csv.h"
#include "office/xlsx_writer.h"
#include "toolkit/gbk_text.h"
#include "toolkit/qt_prompt.h"

#include <QDir>

namespace results {
namespace {

QString dialogFilter(TableFormat format) {
    return format == TableFormat::Xlsx ? QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx")
                                       : QStringLiteral("CSV 逗号分隔(*.csv)|*.csv");
}

QString suffixOf(TableFormat format) {
    return format == TableFormat::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
}

} // namespace

office::Sheet resultsSheet(const std::string& resultsText) {
    office::Sheet sheet{QStringLiteral("抽奖结果"),
                        {QStringLiteral("序号"), QStringLiteral("中奖者"), QStringLiteral("奖项"),
                         QStringLiteral("备注")},
                        {}};
    const QString gaveUp = QStringLiteral("放弃领奖");
    // Counts only winners who kept their place. With A, B and C as winners and B given up, the
    // rows are numbered 1, blank, 2.
    int places = 0;
    for (const core::ResultLine& line : core::readResultLines(resultsText)) {
        using Kind = core::ResultLine::Kind;
        const QString entry = toolkit::fromGbk(line.entry);
        switch (line.kind) {
        case Kind::Winner:
            if (line.forfeitMatched) {
                sheet.rows.push_back({QString(), entry, toolkit::fromGbk(line.level), gaveUp});
            } else {
                sheet.rows.push_back({++places, entry, toolkit::fromGbk(line.level), QString()});
            }
            break;
        case Kind::Forfeit:
            // The winner's own row carries it; one that names no winner keeps a row of its own.
            if (!line.forfeitMatched) {
                sheet.rows.push_back({QString(), entry, QString(), gaveUp});
            }
            break;
        case Kind::Other:
            sheet.rows.push_back({QString(), entry, QString(), QString()});
            break;
        }
    }
    return sheet;
}

office::Sheet nonWinnerSheet(const QString& listText) {
    office::Sheet sheet{
        QStringLiteral("未中奖名单"), {QStringLiteral("序号"), QStringLiteral("未中奖者")}, {}};
    QStringList lines = listText.split(QLatin1Char('\n'));
    // Text ending in a line end splits into one empty part too many: "A\nB\n" gives A, B and an
    // empty one, which is dropped. Empty lines in between stay as rows, and empty text leaves just
    // the header.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QString& line : lines) {
        // Splitting at LF alone leaves the CR of a CR LF pair on the line.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        // The size is read before the row goes in, so the first row gets 1.
        sheet.rows.push_back({static_cast<int>(sheet.rows.size()) + 1, line});
    }
    return sheet;
}

std::optional<TableFormat> tableFormatOf(const QString& path) {
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        return TableFormat::Xlsx;
    }
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        return TableFormat::Csv;
    }
    return std::nullopt;
}

bool writeTable(const QString& path, const office::Sheet& sheet, TableFormat format) {
    if (format == TableFormat::Xlsx) {
        return office::writeXlsx(path, sheet);
    }
    return office::writeCsv(path, sheet);
}

bool exportResultsTable(toolkit::QtPrompt& prompt, const QString& runDirectory,
                        const std::string& resultsText, TableFormat format) {
    const QString suggested =
        QDir(runDirectory).filePath(QStringLiteral("抽奖结果") + suffixOf(format));
    auto path = prompt.saveFile(dialogFilter(format), suggested);
    if (!path) {
        return false;
    }
    // A path with neither suffix gives nothing, which also differs from the format. For Xlsx, "a"
    // becomes "a.xlsx" and "a.csv" becomes "a.csv.xlsx", while "a.XLSX" stays as typed.
    if (tableFormatOf(*path) != format) {
        *path += suffixOf(format);
    }
    if (!writeTable(*path, resultsSheet(resultsText), format)) {
        prompt.message(toolkit::toGbk(QStringLiteral("无法保存文件：") + *path));
        return false;
    }
    return true;
}

} // namespace results
