/*
 * Converts text between UTF-8 and GB18030 through iconv, and checks by hand whether bytes are
 * well-formed UTF-8. Both directions share one loop and differ only in the encoding names and the
 * replacement text. No converter is kept between calls.
 */
#include "gbk.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

// Converts with iconv; an unconvertible or invalid sequence is replaced by `replacement`
// and the conversion goes on one byte further.
std::string convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement) {
    // ASCII is the same in both encodings: most lists (numbers, ids) need no converter.
    if (std::all_of(input.begin(), input.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return std::string(input);
    }
    iconv_t cd = iconv_open(to, from);
    // Without a converter the input comes back unchanged, still in its source encoding.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::string(input);
    }
    std::string out;
    out.reserve(input.size() * 3 / 2 + 8);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // iconv advances the input and may have produced output even when it reports an error, so
        // the output is kept before the error is looked at. E2BIG only means the buffer is full;
        // the next round goes on with it emptied.
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out.append(replacement);
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string gbk(std::string_view utf8Text) {
    return convert("GB18030", "UTF-8", utf8Text, "?");
}

std::string utf8(std::string_view gbkText) {
    return convert("UTF-8", "GB18030", gbkText, "\xEF\xBF\xBD");
}

bool isUtf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        unsigned min = 0;
        // C0 and C1 are left out because they could only start overlong forms.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        if (n - i <= extra) {
            return false;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes. E4 BD A0 gives 4, then 0x13D, then 0x4F60.
        unsigned code = c & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(bytes[i + k]);
            if ((t & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (t & 0x3F);
        }
        // The minimum catches overlongs: E0 80 80 decodes to 0, below 0x800.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace platform
