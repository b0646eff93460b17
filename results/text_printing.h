#pragma once
// Printing plain text lines, as the results window and the non-winner list print them: A4
// portrait, 14 points, margins of 100 points, no wrapping.
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

namespace results {

// Asks where to print; false when the operator cancels. The program shows the print dialog;
// tests print to a PDF file instead.
using ChoosePrinter = std::function<bool(QPrinter& printer, QWidget* parent)>;
bool choosePrinterByDialog(QPrinter& printer, QWidget* parent);

// Prints each block as text lines (split at CR LF, CR or LF; the text after the last line end
// is a line too, even when empty), one block after the other. A progress window is shown while
// the document is produced. Returns false when the operator cancelled.
bool printTextBlocks(const QStringList& blocks, const ChoosePrinter& choose, QWidget* parent);

} // namespace results
