#pragma once
// INI text with the rules of the Windows profile functions, over GBK bytes: section and key
// names compared without case for ASCII letters only (never a GBK trail byte), blanks around
// values dropped, values cut to the 10240-byte buffer less its terminating zero, a write
// replacing the key's value or appending the key (and its section).
#include <optional>
#include <string>
#include <string_view>

namespace settings {

constexpr std::size_t kValueBuffer = 10240;

// The value, or nothing when the section or key is absent.
std::optional<std::string> iniRead(std::string_view text, std::string_view section,
                                   std::string_view key);

// The text with the key set; CR LF line ends for what is added.
std::string iniWrite(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value);

} // namespace settings
