// An .xlsx from arbitrary bytes: every sheet reads or fails with a message, and no row is
// longer than a sheet can be.
#include "office/xlsx_reader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    office::XlsxReader reader(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!reader.isOpen()) {
        if (reader.error().isEmpty() || reader.readSheet(0).has_value()) {
            std::abort();
        }
        return 0;
    }
    for (int sheet = 0; sheet < reader.sheetNames().size(); ++sheet) {
        reader.sheetHidden(sheet);
        const auto table = reader.readSheet(sheet);
        if (!table) {
            if (reader.error().isEmpty()) {
                std::abort();
            }
            continue;
        }
        for (const office::Table::Row row : *table) {
            if (row.size() > 16384) {
                std::abort();
            }
        }
    }
    return 0;
}
