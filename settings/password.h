#pragma once
// The settings password as peizhi.a stores it (section zbt, key "password"): empty (no
// password), a salted PBKDF2 digest record, or the older scrambled form, which is still read.
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// The build's cost of a new record (QUORVANE_PASSWORD_ITERATIONS).
extern const unsigned long kPasswordIterations;
// The most work a stored record may ask for: twice the build's cost. Records of this build
// always pass; a tampered or foreign one cannot stall the password window.
extern const unsigned long kMaxPasswordIterations;

// A fresh salt for a record: 16 bytes of the system's random source, empty when it has none.
std::string newSalt();

// "$pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>". Nothing when passwordMatches would
// refuse the record (an empty salt, a cost of 0 or above kMaxPasswordIterations): storing it
// would lock the owner out.
std::optional<std::string> digestRecord(std::string_view password, std::string_view salt,
                                        unsigned long iterations = kPasswordIterations);

// Whether the entry (GBK bytes) is the password of the stored value.
bool passwordMatches(std::string_view entry, std::string_view storedPassword);

// The password of a scrambled value; nothing when the value is malformed.
std::optional<std::string> unscrambleText(std::string_view scrambled);

// The scrambled form of a password, with the given random values 0..5 per byte (used to make
// test values; the program never writes this form).
std::string scrambleText(std::string_view password, std::string_view randomValues);

} // namespace settings
