#pragma once
// Reads the cells of an Excel workbook (.xlsx) as the sheet shows them: shared and inline
// strings (with Excel's _xHHHH_ escapes), numbers without a trailing .0 or exponent
// (telephone numbers stay whole) or in their cell's number format (000000 keeps an id's
// zeros), booleans, and dates and times in their cell's format (the built-in ones, the
// Chinese locale's forms, the system's long date, and custom codes).
//
// The parts are inflated in pieces straight into their reader, never whole: expat for the
// small parts, the sheet's own scanner for the sheet. Memory holds the cells, not the XML.
// Every limit is checked before the memory it guards is taken: a part larger than it says or
// than a list can be, a cell longer than Excel allows, more text or more empty cells than a
// list can need, all refuse the file. Cells out of order take their places, the later of two
// in one place standing.
#include "cell_format.h"
#include "sheet.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace office {

class XlsxReader {
  public:
    // The whole file's bytes. A file that is no workbook, is broken, is protected by a
    // password or is an old .xls leaves the reader closed, with error() saying so in the
    // operator's words.
    explicit XlsxReader(QByteArray bytes);

    bool isOpen() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    QStringList sheetNames() const;
    // Hidden (or very hidden) sheets are listed, but marked, and not proposed first.
    bool sheetHidden(int index) const;
    // The rows of the sheet at `index` (0 is the first), each as long as its last stored cell;
    // rows the file skips are empty. Nothing when the sheet is broken (error() says so).
    std::optional<Table> readSheet(int index);

  private:
    struct SheetEntry {
        QString name;
        QString part; // the sheet's XML inside the zip
        bool hidden = false;
    };
    enum class PartRead { Read, Missing, Refused };

    // Inflates the part in pieces into `sink`, which returns false to stop. Refused (with
    // error_ set) when the part is protected, larger than `limit`, or not what its entry says.
    PartRead streamPart(const QString& name, std::uint64_t limit,
                        const std::function<bool(std::string_view)>& sink);
    bool readWorkbook();
    bool readSharedStrings();
    void readStyles();
    // The text of a cell other than a shared string's, as the sheet shows it: a view of a date
    // formatted once, or of `scratch`; valid until the next call.
    QStringView cellText(std::string_view type, std::string_view value, int style,
                         QString& scratch) const;

    QByteArray bytes_;
    QString error_;
    std::vector<SheetEntry> sheets_;
    std::vector<QString> sharedStrings_;
    std::vector<CellFormat> styleFormats_; // per cell style
    std::vector<int> zeroPadding_;         // per cell style: the zeros of a code such as 000000
    bool date1904_ = false;
    // Formatted dates by style and serial text (a cache, hence mutable); whole days apart.
    mutable std::unordered_map<std::string, QString> dateTexts_;
    mutable std::unordered_map<std::uint64_t, QString> dayTexts_;
};

// The old binary formats: an .xls, and an .xlsx protected by a password, are both OLE
// compound files. The message for the file, whatever its name; empty for any other file.
QString compoundFileMessage(const QByteArray& bytes);

} // namespace office
