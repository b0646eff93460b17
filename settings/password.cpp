/*
 * Checks a typed password against the stored value and makes the values to store. passwordMatches
 * chooses the form from the stored text: empty, scrambled by unscrambleText's rule, or a digest
 * record handed to digestMatches. digestRecord builds the record that digestMatches takes apart,
 * and both pass through soundParameters before digestWith runs, so the writer and the reader
 * accept the same salts and costs. Failures come back as an empty optional or false, with no
 * reason given.
 */
#include "password.h"

#include "platform/crypto.h"

#include <charconv>
#include <limits>

namespace settings {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kMarker = "$pbkdf2-sha256$";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kDigestBytes = 32;

// The upper bound is half of unsigned's range because kMaxPasswordIterations is twice this value
// and must still survive digestWith's cast to unsigned.
static_assert(QUORVANE_PASSWORD_ITERATIONS >= 1 &&
                  QUORVANE_PASSWORD_ITERATIONS <= std::numeric_limits<unsigned>::max() / 2,
              "QUORVANE_PASSWORD_ITERATIONS must be a cost that a record can carry");

int alphabetIndex(char c) {
    const auto at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Taking each byte as unsigned char keeps the shift and the index non-negative for bytes from
    // 0x80 up: 0xAF gives 10 and 15, so "af".
    for (const unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// Accepts both letter cases. Empty input gives an empty string, not a failure, so callers must
// check the length themselves, as digestMatches does.
std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        // from_chars stops quietly at the first non-digit, so "1g" would parse as 1; comparing the
        // end pointer makes both characters count.
        if (ec != std::errc() || end != hex.data() + i + 2) {
            return std::nullopt;
        }
        bytes += static_cast<char>(value);
    }
    return bytes;
}

std::string digestWith(std::string_view password, std::string_view salt, unsigned long iterations) {
    return platform::pbkdf2Sha256(password, salt, static_cast<unsigned>(iterations), kDigestBytes);
}

// The one rule for what a record may carry, for the writer and the reader alike.
bool soundParameters(std::string_view salt, unsigned long iterations) {
    return !salt.empty() && iterations >= 1 && iterations <= kMaxPasswordIterations;
}

bool digestMatches(std::string_view entry, std::string_view record) {
    if (!record.starts_with(kMarker)) {
        return false;
    }
    record.remove_prefix(kMarker.size());
    const auto firstDollar = record.find('$');
    if (firstDollar == std::string_view::npos) {
        return false;
    }
    const auto secondDollar = record.find('$', firstDollar + 1);
    if (secondDollar == std::string_view::npos) {
        return false;
    }
    unsigned long iterations = 0;
    const std::string_view cost = record.substr(0, firstDollar);
    const auto [end, ec] = std::from_chars(cost.data(), cost.data() + cost.size(), iterations);
    // The whole field must be digits: an empty cost, a sign, trailing characters or a number too
    // large for unsigned long all refuse the record.
    if (ec != std::errc() || end != cost.data() + cost.size()) {
        return false;
    }
    const auto salt = fromHex(record.substr(firstDollar + 1, secondDollar - firstDollar - 1));
    const auto digest = fromHex(record.substr(secondDollar + 1));
    // These checks come before digestWith so that no derivation is run for a cost above the
    // ceiling. A further '$' in the last field has already failed in fromHex.
    if (!salt || !digest || !soundParameters(*salt, iterations) || digest->size() != kDigestBytes) {
        return false;
    }
    return platform::equalInConstantTime(digestWith(entry, *salt, iterations), *digest);
}

} // namespace

const unsigned long kPasswordIterations = QUORVANE_PASSWORD_ITERATIONS;
const unsigned long kMaxPasswordIterations = 2ul * QUORVANE_PASSWORD_ITERATIONS;

std::string newSalt() {
    return platform::randomBytes(kSaltBytes);
}

std::optional<std::string> digestRecord(std::string_view password, std::string_view salt,
                                        unsigned long iterations) {
    if (!soundParameters(salt, iterations)) {
        return std::nullopt;
    }
    return std::string(kMarker) + std::to_string(iterations) + "$" + toHex(salt) + "$" +
           toHex(digestWith(password, salt, iterations));
}

// Reads two characters per byte. The second holds q * 8 + r, the first the remainder e; the byte
// is (q * 62 + e) ^ r. "EL" gives e = 4 and l = 11, so q = 1, r = 3 and 66 ^ 3 = 65, the letter
// 'A'.
std::optional<std::string> unscrambleText(std::string_view scrambled) {
    if (scrambled.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string password;
    for (std::size_t i = 0; i < scrambled.size(); i += 2) {
        const int e = alphabetIndex(scrambled[i]);
        const int l = alphabetIndex(scrambled[i + 1]);
        if (e < 0 || l < 0) {
            return std::nullopt;
        }
        const int q = l / 8;
        const int r = l - 8 * q;
        const int byte = (q * 62 + e) ^ r;
        // Alphabet indexes reach 61, so q can be 7 and the sum as high as 495; pairs beyond one
        // byte are malformed.
        if (byte > 255) {
            return std::nullopt;
        }
        // A decoded zero ends the password, and the pairs after it are not examined.
        if (byte == 0) {
            break;
        }
        password += static_cast<char>(byte);
    }
    return password;
}

std::string scrambleText(std::string_view password, std::string_view randomValues) {
    std::string scrambled;
    for (std::size_t i = 0; i < password.size(); ++i) {
        // Positions beyond the end of randomValues use 0, and the remainder keeps r within 0..5,
        // so it fits below the 8 that separates it from the quotient.
        const int r =
            (i < randomValues.size() ? static_cast<unsigned char>(randomValues[i]) : 0) % 6;
        const int x = static_cast<unsigned char>(password[i]) ^ r;
        scrambled += kAlphabet[static_cast<std::size_t>(x % 62)];
        // x is at most 255, so the index is at most 4 * 8 + 5 = 37, inside the 62-character
        // alphabet.
        scrambled += kAlphabet[static_cast<std::size_t>((x / 62) * 8 + r)];
    }
    return scrambled;
}

bool passwordMatches(std::string_view entry, std::string_view storedPassword) {
    if (storedPassword.empty()) {
        return entry.empty();
    }
    // '$' is not in the alphabet, so the first character alone tells a digest record from a
    // scrambled value. Other foreign first characters also go to digestMatches, which refuses them
    // at the marker.
    if (alphabetIndex(storedPassword.front()) < 0) {
        return digestMatches(entry, storedPassword);
    }
    const auto password = unscrambleText(storedPassword);
    return password && platform::equalInConstantTime(*password, entry);
}

} // namespace settings
