/*
 * Turns operator-typed GBK text into numbers without ever reporting an error. readNumber folds
 * full-width characters to ASCII, scans by hand for the longest leading number, and lets
 * from_chars convert just that stretch; magnitude settles the result when it does not fit a
 * double. readInteger builds on readNumber and narrows its result.
 */
#include "number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace core {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Full-width forms (GBK A3A1..A3FE) become their ASCII counterparts and the full-width space
// (A1A1) a space. Other double-byte characters are copied whole, so that their trail byte is
// never read as a character of its own.
std::string foldFullWidth(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A lead byte that ends the text has no trail byte to look at, so it falls to the last
        // branch and is copied alone.
        if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
            const auto t = static_cast<unsigned char>(text[i + 1]);
            if (c == 0xA3 && t >= 0xA1 && t <= 0xFE) {
                // The full-width digit 1 is A3 B1, and B1 less 80 is 31, the ASCII 1.
                out.push_back(static_cast<char>(t - 0x80));
            } else if (c == 0xA1 && t == 0xA1) {
                out.push_back(' ');
            } else {
                out.push_back(text[i]);
                out.push_back(text[i + 1]);
            }
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The decimal exponent of the leading significant digit of a mantissa times 10^exponent, used
// only to tell overflow from underflow when the value is out of the double's range.
long magnitude(std::string_view mantissa, long exponent) {
    const std::size_t point = mantissa.find('.');
    const std::size_t intDigits = point == std::string_view::npos ? mantissa.size() : point;
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] >= '1' && mantissa[i] <= '9') {
            // Digits before the point count up from it, later ones down: 100 gives 3, 0.5 gives 0
            // and 0.001 gives -2. Values out of a double's range lie far from zero on this scale,
            // so the sign of the sum is enough.
            const long position = i < intDigits ? static_cast<long>(intDigits - i)
                                                : -static_cast<long>(i - intDigits - 1);
            return position + exponent;
        }
    }
    // A mantissa of zeros alone has no leading digit; the lowest value makes the caller choose
    // zero.
    return std::numeric_limits<long>::min();
}

} // namespace

double readNumber(std::string_view gbkText) {
    const std::string text = foldFullWidth(gbkText);
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The number starts after the sign because from_chars takes no plus sign; the minus is applied
    // at the end.
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    // A lone sign or point stops here, as do words such as inf and nan, which from_chars would
    // otherwise accept.
    if (digits == 0) {
        return 0.0;
    }
    const std::size_t mantissaEnd = i;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // A second index looks ahead, so that an e without digits is not taken in: 5e+ reads as 5.
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j])) {
                // Saturate: any exponent beyond this is out of range either way.
                if (exponent < 1'000'000) {
                    exponent = exponent * 10 + (text[j] - '0');
                }
                ++j;
            }
            if (negativeExponent) {
                exponent = -exponent;
            }
            i = j;
        }
    }
    double value = 0.0;
    const auto result =
        std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view mantissa(text.data() + start, mantissaEnd - start);
        // from_chars leaves value untouched when out of range, so it is set here: 1e400 becomes
        // infinity, 1e-400 becomes 0.
        value = magnitude(mantissa, exponent) > 0 ? HUGE_VAL : 0.0;
    }
    return negative ? -value : value;
}

std::int32_t readInteger(std::string_view gbkText) {
    const double value = std::trunc(readNumber(gbkText));
    // Both limits are tested before the cast, which is undefined for a double outside the 32-bit
    // range: 3e9 gives 2147483647, and infinity ends here too.
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace core
