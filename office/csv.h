#pragma once
// Comma-separated text as Excel reads and writes it (RFC 4180): fields with a comma, a quote
// or a line break are quoted, quotes inside doubled, rows end with CR LF.
#include "sheet.h"

#include <QByteArray>

namespace office {

// UTF-8 with a byte-order mark, without which Excel takes the file for the local ANSI code
// page and garbles Chinese. A text cell that starts with = + - or @ gets a leading apostrophe,
// so that a spreadsheet never runs a participant's name as a formula.
QByteArray csvBytes(const Sheet& sheet);

// The rows of a CSV file in UTF-8 (with or without a byte-order mark) or GBK, told apart by
// the candidate list's rule. Quoted fields may hold commas, quotes and line breaks; a quote
// left open runs to the end of the file.
Table readCsv(const QByteArray& bytes);

} // namespace office
