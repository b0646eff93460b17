// An audit log line from arbitrary bytes: reading never fails, a record that reads back is
// exactly the line the program writes for it, and a log of such lines is followed without fault.
// The line is also read as a photographed code given to the check.
#include "event/audit_check.h"
#include "event/audit_log.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view line = text.substr(0, text.find('\n'));
    const auto record = event::parseAuditRecord(line);
    if (record && (record->line != line || event::auditLineOf(*record) != line ||
                   !record->field("prev") || !record->field("type"))) {
        std::abort();
    }
    // The same bytes as a code typed after --code: a press from 1 and a code of 8 or 16 digits.
    const auto seen = event::parseSeenCode(line);
    if (seen && (seen->press == 0 || (seen->code.size() != 9 && seen->code.size() != 19))) {
        std::abort();
    }
    // The whole input as a stored log: the counts the program reads off it stay consistent.
    const event::AuditLog log{std::string(text)};
    if (log.batchCount() > log.pressCount() || log.openPress() > log.pressCount() ||
        log.lastBatchPress() > log.pressCount()) {
        std::abort();
    }
    return 0;
}
