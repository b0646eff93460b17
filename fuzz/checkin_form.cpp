// A check-in form body and a request path from arbitrary bytes: a field found is UTF-8, the
// decoder never reads past the input, every path outside the token's pages is unknown, and
// any bytes survive being escaped and decoded again.
#include "checkin/form_decoding.h"
#include "platform/gbk.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const checkin::FormField field = checkin::formField(input, "who");
    if (field.value && (!field.wellFormed || !platform::isUtf8(*field.value))) {
        std::abort();
    }
    constexpr std::string_view token = "0123456789abcdef";
    const checkin::Route route = checkin::routeOf(input, token);
    if (route != checkin::Route::Unknown && !input.starts_with("/t/0123456789abcdef/")) {
        std::abort();
    }
    std::string escaped;
    for (const unsigned char c : input) {
        static constexpr char hex[] = "0123456789ABCDEF";
        escaped += '%';
        escaped += hex[c >> 4];
        escaped += hex[c & 15];
    }
    if (checkin::percentDecoded(escaped, true) != std::string(input)) {
        std::abort();
    }
    return 0;
}
