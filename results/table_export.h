#pragma once
// 导出为 Excel… and 导出为 CSV…: the results and the non-winner list as tables that
// spreadsheets open, beside the plain-text exports.
#include "office/sheet.h"

#include <QString>
#include <optional>
#include <string>

namespace toolkit {
class QtPrompt;
}

namespace results {

enum class TableFormat { Xlsx, Csv };

// The results text (GBK) as a table: 序号, 中奖者, 奖项, 备注, one row per winner line. 序号
// counts the places held; a winner who gave the place up keeps the row, without 序号 and with
// 放弃领奖 as 备注. A forfeit line that names no earlier winner is a row of its own (typed text,
// 放弃领奖); a line of neither kind (a results file edited by hand) is kept whole as 中奖者.
office::Sheet resultsSheet(const std::string& resultsText);

// The non-winner list as shown in its window: 序号, 未中奖者, one row per line.
office::Sheet nonWinnerSheet(const QString& listText);

// The format a path's suffix names (.xlsx or .csv, any case), or nothing.
std::optional<TableFormat> tableFormatOf(const QString& path);

// Writes the sheet in the format, replacing the file whole. False when it cannot be written.
bool writeTable(const QString& path, const office::Sheet& sheet, TableFormat format);

// Asks for the file through the prompt (suggested in the run directory), writes the results
// there and tells the operator when the file cannot be written. False when cancelled or failed.
bool exportResultsTable(toolkit::QtPrompt& prompt, const QString& runDirectory,
                        const std::string& resultsText, TableFormat format);

} // namespace results
