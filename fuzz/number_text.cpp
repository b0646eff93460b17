// Numbers typed by the operator, from arbitrary bytes: no undefined behaviour, and the integer
// is the number truncated toward zero, clamped to 32 bits.
#include "core/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double number = core::readNumber(text);
    const std::int32_t integer = core::readInteger(text);
    if (std::isnan(number)) {
        return 0;
    }
    const double truncated = std::trunc(number);
    const double low = std::numeric_limits<std::int32_t>::min();
    const double high = std::numeric_limits<std::int32_t>::max();
    const double expected = truncated < low ? low : truncated > high ? high : truncated;
    if (static_cast<double>(integer) != expected) {
        std::abort();
    }
    return 0;
}
