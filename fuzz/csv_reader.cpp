// A .csv from arbitrary bytes: whatever table it gives (any encoding, any separator), written
// out again by the exporter and read back as comma-separated text, gives the same cells (a
// cell that a spreadsheet would take for a formula with the apostrophe the exporter puts
// before it), a title row that looks like Excel's separator line included.
#include "office/csv.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const office::Table table = office::readCsv(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (table.empty()) {
        return 0;
    }
    const auto guarded = [](const QStringList& cells) {
        QStringList out;
        for (const QString& cell : cells) {
            const bool formula = !cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front());
            out << (formula ? QLatin1Char('\'') + cell : cell);
        }
        return out;
    };
    office::Sheet sheet;
    sheet.header = table.front().toList();
    // The header goes out as text cells too.
    office::Table expected = {guarded(sheet.header)};
    for (std::size_t row = 1; row < table.size(); ++row) {
        const QStringList cells = table[row].toList();
        sheet.rows.push_back(QVariantList(cells.begin(), cells.end()));
        expected.appendRow(guarded(cells));
    }
    const auto text = office::fileText(office::csvBytes(sheet));
    if (!text || office::readDelimited(*text, QLatin1Char(',')) != expected) {
        std::abort();
    }
    return 0;
}
