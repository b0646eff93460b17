// INI text from arbitrary bytes: reading and writing never fail, and a well-formed key that is
// written reads back with its value.
#include "settings/ini_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Names and values the program itself writes: no line break, no blanks at their ends; names
// hold no '=' or ']' and start with no '[' or ';'.
bool wellFormed(std::string_view text, bool isName) {
    if (text.empty() && isName) {
        return false;
    }
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                          text.back() == '\t')) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n' || (isName && (c == '=' || c == ']'))) {
            return false;
        }
        // A dangling lead byte would pair with the byte after the name.
        if (c >= 0x81 && c <= 0xFE && i + 1 == text.size()) {
            return false;
        }
    }
    return !(isName && (text.front() == '[' || text.front() == ';'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout: section NUL key NUL value NUL text.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    std::string_view rest = input;
    for (auto& part : parts) {
        const auto end = rest.find('\0');
        if (end == std::string_view::npos) {
            return 0;
        }
        part = rest.substr(0, end);
        rest.remove_prefix(end + 1);
    }
    const auto [section, key, value] = parts;

    (void)settings::iniRead(rest, section, key);
    const std::string written = settings::iniWrite(rest, section, key, value);
    if (wellFormed(section, true) && wellFormed(key, true) && wellFormed(value, false) &&
        value.size() < settings::kValueBuffer) {
        const auto back = settings::iniRead(written, section, key);
        if (!back || *back != value) {
            std::abort();
        }
    }
    return 0;
}
