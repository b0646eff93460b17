#pragma once
// The settings password as peizhi.a stores it (section zbt, key "password"): empty (no
// password), a salted PBKDF2 digest record, or the older scrambled form, which is still read.
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// "$pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>": a fresh 16-byte salt every time.
std::string digestRecord(std::string_view password);

// Whether the entry (GBK bytes) is the password of the stored value.
bool passwordMatches(std::string_view entry, std::string_view storedPassword);

// The password of a scrambled value; nothing when the value is malformed.
std::optional<std::string> unscrambleText(std::string_view scrambled);

// The scrambled form of a password, with the given random values 0..5 per byte (used to make
// test values; the program never writes this form).
std::string scrambleText(std::string_view password, std::string_view randomValues);

} // namespace settings
