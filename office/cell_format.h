#pragma once
// How a spreadsheet shows a number: in General form, or in its cell's number format (dates
// and times, zero-padded ids such as 000000, decimals, thousands and percentages).
#include <QString>
#include <optional>
#include <string_view>

namespace office {

struct CellFormat {
    enum class Kind { General, Date, Number };
    Kind kind = Kind::General;
    QString code; // the format code, for dates and numbers
};

// The format of a cell whose style names format `id`; `custom` is the workbook's own code for
// that id, empty when it has none.
CellFormat cellFormat(int id, const QString& custom);

// A number as the General format shows it: whole numbers in full (a telephone number never in
// exponent form, never with ".0"), others with up to 15 significant digits. Text that is no
// number stays as it is.
QString generalNumber(std::string_view value);

// The number in its format; a date or time as a serial number of days.
QString formattedNumber(double value, const CellFormat& format, bool date1904);

// An ISO 8601 date or date-time (a t="d" cell: 2024-01-05, 2024-01-05T08:30:00) as a serial
// number of days in the workbook's date system.
std::optional<double> isoDateSerial(std::string_view text, bool date1904);

} // namespace office
