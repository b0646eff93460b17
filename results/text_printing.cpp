#include "text_printing.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>

namespace results {
namespace {

// The printer's coordinate unit of the margins is the point (1/72 inch).
constexpr double kMarginPoints = 100.0;
constexpr int kFontPoints = 14;
constexpr int kLineGapPixels = 2;
// A face whose glyphs come back exactly from a PDF's text, so a printout can be checked.
const char* const kPrintFace = "WenQuanYi Zen Hei";

void useA4Portrait(QPrinter& printer) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Coordinates start at the paper's corner, so the margins are measured from its edges.
    printer.setFullPage(true);
}

QList<QStringList> linesOf(const QStringList& blocks) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QList<QStringList> lines;
    for (const QString& block : blocks) {
        lines << block.split(lineEnd);
    }
    return lines;
}

} // namespace

bool choosePrinterByDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    return dialog.exec() == QDialog::Accepted;
}

bool printTextBlocks(const QStringList& blocks, const ChoosePrinter& choose, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    useA4Portrait(printer);
    if (!choose(printer, parent)) {
        return false;
    }
    // Whatever the dialog left, the paper is A4 portrait.
    useA4Portrait(printer);

    const QList<QStringList> lines = linesOf(blocks);
    qsizetype total = 0;
    for (const QStringList& block : lines) {
        total += block.size();
    }
    QProgressDialog progress(QStringLiteral("正在打印，请稍后..."), QString(), 0, int(total),
                             parent);
    progress.setWindowTitle(QStringLiteral("打印"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);

    QPainter painter;
    if (!painter.begin(&printer)) {
        return true;
    }
    QFont font(QString::fromLatin1(kPrintFace));
    font.setPointSize(kFontPoints);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int left = qRound(kMarginPoints * printer.logicalDpiX() / 72.0);
    const int top = qRound(kMarginPoints * printer.logicalDpiY() / 72.0);
    const int bottom = printer.height() - top;
    const int lineHeight = metrics.height();

    int y = top;
    int done = 0;
    for (const QStringList& block : lines) {
        for (const QString& line : block) {
            if (!line.isEmpty()) {
                if (y + lineHeight > bottom && y > top) {
                    printer.newPage();
                    y = top;
                }
                painter.drawText(left, y + metrics.ascent(), line);
            }
            y += lineHeight + kLineGapPixels;
            progress.setValue(++done);
        }
    }
    painter.end();
    return true;
}

} // namespace results
