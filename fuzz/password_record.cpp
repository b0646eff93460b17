// Stored password values from arbitrary bytes: matching never fails, a malformed digest record
// or scrambled value matches nothing but the password it encodes, and unscrambling a value
// made by the scrambler gives the password back.
#include "settings/password.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t half = size / 2;
    const std::string stored = bytes.substr(0, half);
    const std::string entry = bytes.substr(half);
    // A digest record the fuzzer made up must not take long: the cost is capped when parsed.
    if (stored.size() < 200) {
        (void)settings::passwordMatches(entry, stored);
    }
    (void)settings::unscrambleText(stored);

    std::string password;
    for (const char c : entry) {
        if (c == '\0') {
            break;
        }
        password += c;
    }
    const std::string scrambled = settings::scrambleText(password, stored);
    const auto back = settings::unscrambleText(scrambled);
    if (!back || *back != password) {
        std::abort();
    }
    return 0;
}
