#pragma once
// Comma-separated text as Excel reads and writes it (RFC 4180): fields with a comma, a quote
// or a line break are quoted, quotes inside doubled, rows end with CR LF.
#include "sheet.h"

#include <QByteArray>
#include <QStringView>
#include <optional>

namespace office {

// UTF-8 with a byte-order mark, without which Excel takes the file for the local ANSI code
// page and garbles Chinese. A text cell that starts with = + - or @ gets a leading apostrophe,
// so that a spreadsheet never runs a participant's name as a formula. A title row that would
// read as Excel's "sep=" line has its first cell quoted.
QByteArray csvBytes(const Sheet& sheet);

// Writes the sheet as csvBytes gives it, replacing the file whole; false when it cannot be
// written.
bool writeCsv(const QString& path, const Sheet& sheet);

// The text of a CSV or text file: UTF-16 with its byte-order mark (Excel's "Unicode 文本"),
// otherwise UTF-8 or GBK told apart by the candidate list's rule. Nothing when the bytes are
// no text in that encoding: a control character other than tab and line ends, or a byte
// sequence the encoding does not have.
std::optional<QString> fileText(const QByteArray& bytes);

// The separator of delimited text: the one an Excel "sep=" first line names, otherwise the
// commonest of comma, semicolon (European locales, LibreOffice) and tab outside quotes in the
// first lines; a comma when there is none.
QChar guessSeparator(QStringView text);

// Rows of delimited text. Quoted fields may hold separators, quotes and line breaks; a quote
// left open runs to the end of the text. Excel's text guard ="00101" reads as 00101. A
// "sep=" first line is not a row.
Table readDelimited(QStringView text, QChar separator);

// The rows of a CSV file: its text, with the separator it uses; no rows when it is no text.
Table readCsv(const QByteArray& bytes);

} // namespace office
