// The settings cipher on arbitrary bytes: deciphering never fails, and any non-empty text
// comes back from its enciphered form.
#include "settings/settings_cipher.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = settings::decipherSettings(bytes, "wqnbx");
    if (text.size() > bytes.size()) {
        std::abort();
    }
    if (!bytes.empty()) {
        const std::string cipher = settings::encipherSettings(bytes, "wqnbx");
        if (cipher.size() % 8 != 0 || cipher.size() < bytes.size() + 4 ||
            settings::decipherSettings(cipher, "wqnbx") != bytes) {
            std::abort();
        }
    }
    return 0;
}
