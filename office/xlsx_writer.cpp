#include "xlsx_writer.h"

#include "platform/files.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <xlsxwriter.h>

namespace office {
namespace {

// Excel's column width counts characters of the default font's digit width; a Chinese
// character takes about two.
double displayWidth(const QString& text) {
    double width = 0;
    for (const uint code : text.toUcs4()) {
        width += code >= 0x1100 ? 2 : 1;
    }
    return width;
}

// Excel's limit is 255; a very long entry should not push the other columns off the screen.
constexpr double kWidestColumn = 80;
constexpr double kColumnMargin = 2;

} // namespace

bool writeXlsx(const QString& path, const Sheet& sheet) {
    // libxlsxwriter writes only to a named file: it is made in a scratch directory and then
    // moved into place whole.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return false;
    }
    const QByteArray stagedPath = QFile::encodeName(scratch.filePath(QStringLiteral("out.xlsx")));
    const QByteArray scratchPath = QFile::encodeName(scratch.path());
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(scratchPath.constData());
    lxw_workbook* book = workbook_new_opt(stagedPath.constData(), &options);
    if (book == nullptr) {
        return false;
    }
    lxw_worksheet* worksheet = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
    if (worksheet == nullptr) {
        workbook_close(book);
        return false;
    }
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // A cell libxlsxwriter refuses (a text over Excel's 32,767 characters) fails the export
    // rather than leaving a hole in it.
    bool complete = true;

    std::vector<double> widths(static_cast<std::size_t>(sheet.header.size()), 0);
    const auto widen = [&widths](std::size_t column, const QString& text) {
        if (column >= widths.size()) {
            widths.resize(column + 1, 0);
        }
        widths[column] = std::max(widths[column], displayWidth(text));
    };
    for (qsizetype column = 0; column < sheet.header.size(); ++column) {
        complete &=
            worksheet_write_string(worksheet, 0, static_cast<lxw_col_t>(column),
                                   sheet.header[column].toUtf8().constData(), bold) == LXW_NO_ERROR;
        widen(static_cast<std::size_t>(column), sheet.header[column]);
    }
    lxw_row_t row = 1;
    for (const QVariantList& cells : sheet.rows) {
        for (qsizetype column = 0; column < cells.size(); ++column) {
            const QVariant& cell = cells[column];
            const auto col = static_cast<lxw_col_t>(column);
            if (cell.typeId() == QMetaType::Int || cell.typeId() == QMetaType::LongLong) {
                complete &= worksheet_write_number(worksheet, row, col, cell.toDouble(), nullptr) ==
                            LXW_NO_ERROR;
            } else {
                complete &= worksheet_write_string(worksheet, row, col,
                                                   cell.toString().toUtf8().constData(),
                                                   nullptr) == LXW_NO_ERROR;
            }
            widen(static_cast<std::size_t>(column), cell.toString());
        }
        ++row;
    }
    for (std::size_t column = 0; column < widths.size(); ++column) {
        worksheet_set_column(worksheet, static_cast<lxw_col_t>(column),
                             static_cast<lxw_col_t>(column),
                             std::min(widths[column] + kColumnMargin, kWidestColumn), nullptr);
    }
    worksheet_freeze_panes(worksheet, 1, 0);
    if (workbook_close(book) != LXW_NO_ERROR || !complete) {
        return false;
    }
    const auto bytes = platform::readFile(stagedPath.toStdString());
    return bytes && platform::writeFile(QFile::encodeName(path).toStdString(), *bytes);
}

} // namespace office
