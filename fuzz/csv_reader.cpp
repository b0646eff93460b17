// A .csv from arbitrary bytes: whatever table it gives (any encoding, any separator), written
// out again by the exporter and read back as comma-separated text, gives the same cells (a
// cell that a spreadsheet would take for a formula with the apostrophe the exporter puts
// before it). A title row the exporter writes as sep=; reads as Excel's separator line and is
// left out of the round trip.
#include "office/csv.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const office::Table table = office::readCsv(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (table.empty() ||
        (table.front().size() == 1 && table.front().front().size() == 5 &&
         table.front().front().startsWith(QLatin1String("sep="), Qt::CaseInsensitive))) {
        return 0;
    }
    office::Sheet sheet;
    sheet.header = table.front();
    office::Table expected = {table.front()};
    for (std::size_t row = 1; row < table.size(); ++row) {
        QVariantList cells;
        QStringList guarded;
        for (const QString& cell : table[row]) {
            cells << cell;
            const bool formula = !cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front());
            guarded << (formula ? QLatin1Char('\'') + cell : cell);
        }
        sheet.rows.push_back(cells);
        expected.push_back(guarded);
    }
    // The header goes out as text cells too.
    for (QString& cell : expected.front()) {
        if (!cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front())) {
            cell.prepend(QLatin1Char('\''));
        }
    }
    const QByteArray written = office::csvBytes(sheet);
    const QString firstLine = QString::fromUtf8(written.mid(3, written.indexOf("\r\n") - 3));
    if (firstLine.size() == 5 && firstLine.startsWith(QLatin1String("sep="), Qt::CaseInsensitive)) {
        return 0;
    }
    const auto text = office::fileText(written);
    if (!text || office::readDelimited(*text, QLatin1Char(',')) != expected) {
        std::abort();
    }
    return 0;
}
