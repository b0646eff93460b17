#include "table_export.h"

#include "office/csv.h"
#include "office/xlsx_writer.h"
#include "platform/files.h"
#include "toolkit/gbk_text.h"
#include "toolkit/qt_prompt.h"

#include <QDir>
#include <QFile>
#include <string_view>

namespace results {
namespace {

constexpr std::string_view kWinnerSeparator = "  ------  ";

QString dialogFilter(TableFormat format) {
    return format == TableFormat::Xlsx ? QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx")
                                       : QStringLiteral("CSV 逗号分隔(*.csv)|*.csv");
}

QString suffixOf(TableFormat format) {
    return format == TableFormat::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
}

} // namespace

office::Sheet resultsSheet(const std::string& resultsText) {
    const std::string forfeitHead = toolkit::gbkFromUtf8("（");
    const std::string forfeitTail = toolkit::gbkFromUtf8("---放弃领奖）");
    office::Sheet sheet{QStringLiteral("抽奖结果"),
                        {QStringLiteral("序号"), QStringLiteral("中奖者"), QStringLiteral("奖项"),
                         QStringLiteral("备注")},
                        {}};
    const std::string_view text = resultsText;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 2;
        const int number = static_cast<int>(sheet.rows.size()) + 1;
        // A forfeit's parts and the separator are ASCII bytes below any GBK trail byte, so
        // they are never found inside a character.
        if (line.starts_with(forfeitHead) && line.ends_with(forfeitTail) &&
            line.size() >= forfeitHead.size() + forfeitTail.size()) {
            const std::string_view typed = line.substr(
                forfeitHead.size(), line.size() - forfeitHead.size() - forfeitTail.size());
            sheet.rows.push_back(
                {number, toolkit::fromGbk(typed), QString(), QStringLiteral("放弃领奖")});
            continue;
        }
        // The level is the operator's own short name; the entry may be any text, so the last
        // separator is the one the draw wrote.
        const std::size_t separator = line.rfind(kWinnerSeparator);
        if (separator == std::string_view::npos) {
            sheet.rows.push_back({number, toolkit::fromGbk(line), QString(), QString()});
            continue;
        }
        sheet.rows.push_back({number, toolkit::fromGbk(line.substr(0, separator)),
                              toolkit::fromGbk(line.substr(separator + kWinnerSeparator.size())),
                              QString()});
    }
    return sheet;
}

office::Sheet nonWinnerSheet(const QString& listText) {
    office::Sheet sheet{
        QStringLiteral("未中奖名单"), {QStringLiteral("序号"), QStringLiteral("未中奖者")}, {}};
    QStringList lines = listText.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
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
    const QByteArray bytes = office::csvBytes(sheet);
    return platform::writeFile(QFile::encodeName(path).toStdString(),
                               std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

bool exportResultsTable(toolkit::QtPrompt& prompt, const QString& runDirectory,
                        const std::string& resultsText, TableFormat format) {
    const QString suggested =
        QDir(runDirectory).filePath(QStringLiteral("抽奖结果") + suffixOf(format));
    auto path = prompt.saveFile(dialogFilter(format), suggested);
    if (!path) {
        return false;
    }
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
