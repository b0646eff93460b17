#pragma once
// A participant list taken from a table: which cells make an entry, what the preview counts,
// and the candidate list file written from it.
#include "sheet.h"
#include "xlsx_reader.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace office {

// A file to import, read whole: an .xlsx (any of its sheets), a .csv, or a .txt read as a
// candidate list (one entry per line).
class ImportSource {
  public:
    // Nothing read yet when the file cannot be read; error() says why.
    static ImportSource read(const QString& path);

    const QString& error() const { return error_; }
    // The worksheets' names of an .xlsx; empty for other files.
    const QStringList& sheetNames() const { return sheetNames_; }
    // The rows of a sheet (always sheet 0 for .csv and .txt); nothing, with error() set, when
    // the sheet is broken.
    std::optional<Table> table(int sheet);

  private:
    QString suffix_;
    QByteArray bytes_;
    std::optional<XlsxReader> workbook_;
    QString error_;
    QStringList sheetNames_;
};

// Whether the first row looks like column titles: a cell names a usual title (姓名, 工号 …),
// or a column holds only numbers below a first cell that is not one.
bool guessHeader(const Table& table);

// The columns an entry starts from: 工号 (or 编号, 号码) and 姓名 when the titles name them,
// 姓名 alone, otherwise the first column.
std::vector<int> guessColumns(const Table& table, bool header);

struct ImportedEntries {
    QStringList entries; // in the table's order, duplicates kept
    int blankRows = 0;   // rows whose chosen cells are all empty, skipped
    int duplicates = 0;  // entries equal to an earlier one
};

// Each row's chosen cells, trimmed and joined by one space (empty cells left out); line
// breaks and other control characters inside a cell become spaces, since a line end would
// split the entry. The header row, when there is one, is not an entry.
ImportedEntries importedEntries(const Table& table, const std::vector<int>& columns, bool header);

// The candidate list file: GBK (GB18030, so that rare characters survive) with CR LF.
std::string candidateListBytes(const QStringList& entries);

// 抽奖号码库_2026年12月15日19时5分7秒.txt for `now`, or with _2, _3 … appended when `taken`
// says the name is in use.
QString datedListName(const QDateTime& now, const std::function<bool(const QString&)>& taken);

} // namespace office
