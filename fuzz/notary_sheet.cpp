// A notary's sheet of codes from arbitrary bytes: reading never fails, and every code it gives
// is eight digits.
#include "event/notary.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view sheet(reinterpret_cast<const char*>(data), size);
    if (const auto codes = event::sheetCodes(sheet)) {
        for (const std::string& code : *codes) {
            if (!event::isNotaryCode(code)) {
                std::abort();
            }
        }
    }
    return 0;
}
