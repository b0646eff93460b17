// An audit log line from arbitrary bytes: reading never fails, and a record that reads back
// keeps the line it came from and names its chain and kind.
#include "event/audit_log.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto record = event::parseAuditRecord(line);
    if (record && (record->line != line || !record->field("prev") || !record->field("type"))) {
        std::abort();
    }
    return 0;
}
