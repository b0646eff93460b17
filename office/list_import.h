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
// candidate list (one entry per line) or, when it has tabs, as Excel's tab-separated text.
// What a file is comes from its bytes where they say it: an .xlsx under another name is read
// as one, an old .xls under any name is refused with the message that asks for .xlsx.
class ImportSource {
  public:
    // Nothing read yet when the file cannot be read; error() says why.
    static ImportSource read(const QString& path);

    const QString& error() const { return error_; }
    // The worksheets' names of an .xlsx; empty for other files.
    const QStringList& sheetNames() const { return sheetNames_; }
    bool sheetHidden(int sheet) const;
    // The sheet a preview starts on: the first one not hidden.
    int firstVisibleSheet() const;
    // The rows of a sheet (always sheet 0 for .csv and .txt), read once and kept until another
    // sheet is asked for; null, with error() set, when the sheet is broken.
    const Table* table(int sheet);

  private:
    QString suffix_;
    QByteArray bytes_;
    std::optional<XlsxReader> workbook_;
    QString error_;
    QStringList sheetNames_;
    int tableSheet_ = -1;
    Table table_;
};

// The row of column titles: the first of the top rows that names a usual title (姓名, 工号,
// 员工编号, 姓　名 with spaces inside …), so that a title line or blank rows above it are
// passed over; otherwise the first row with a column of numbers below a cell that is not one.
// Nothing when the table has no titles.
std::optional<int> guessHeaderRow(const Table& table);

// The columns an entry starts from: the id (工号, 员工编号 …; not 序号, a row count) and the
// name when the titles name them, the name alone, otherwise the first column.
std::vector<int> guessColumns(const Table& table, std::optional<int> headerRow);

struct ImportedEntries {
    QStringList entries; // in the table's order, duplicates kept
    int blankRows = 0;   // rows whose chosen cells are all empty, skipped
    int duplicates = 0;  // entries equal to an earlier one
};

// Each row's chosen cells, trimmed and joined by one space (empty cells left out); line
// breaks and other control characters inside a cell become spaces, since a line end would
// split the entry. The header row and the rows above it are no entries.
ImportedEntries importedEntries(const Table& table, const std::vector<int>& columns,
                                std::optional<int> headerRow);

// What confirming would import, as the preview tells it.
QString importCounts(const ImportedEntries& entries);

// The columns a script names: each a title of the header row (spaces inside titles ignored,
// as 姓　名) or a column's letters (A, C, AB). Nothing when a name is neither.
std::optional<std::vector<int>> namedColumns(const Table& table, std::optional<int> headerRow,
                                             const QStringList& names);

// The candidate list file: GBK (GB18030, so that rare characters survive) with CR LF.
std::string candidateListBytes(const QStringList& entries);

// 抽奖号码库_2026年12月15日19时5分7秒.txt for `now`, or with _2, _3 … appended when `taken`
// says the name is in use.
QString datedListName(const QDateTime& now, const std::function<bool(const QString&)>& taken);

// Why an event that has drawn takes no new list: its results and progress name entries of
// the list in use, and a resume would take the wrong entries out.
QString alreadyDrawnMessage();

struct ListReplacement {
    bool replaced = false;
    QString message; // for the operator: what was done, or why nothing was
    QString keptAs;  // the dated name of the old list; empty when there was none
};

// Confirming an import, in one commit: the candidate list at `listPath` is copied to a dated
// name beside it, the entries replace it, and `alsoWrite` (names beside the list, with their
// whole new contents) land with them. Nothing changes when there are no entries or the commit
// fails; the message then says why.
ListReplacement
replaceCandidateList(const QString& listPath, const QStringList& entries, const QDateTime& now,
                     const std::vector<std::pair<std::string, std::string>>& alsoWrite = {});

} // namespace office
