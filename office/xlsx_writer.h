#pragma once
// Writes a sheet as an Excel workbook (.xlsx) with libxlsxwriter.
#include "sheet.h"

namespace office {

// One worksheet: the header row in bold and frozen, then the rows; integer cells are numbers,
// every other cell is text exactly as given (never a formula, never a guessed number), and
// each column is as wide as its longest text. The file is replaced in one step (atomic), so
// a failed write leaves the old one. False when it cannot be written.
bool writeXlsx(const QString& path, const Sheet& sheet);

} // namespace office
