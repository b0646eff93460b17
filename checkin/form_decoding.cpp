/*
 * Turns a raw form body and a request path into decoded values and a route. formField splits the
 * body at '&' and each pair at its first '=', then sends both halves through percentDecoded;
 * routeOf compares the path's bytes as they arrive, without decoding them. No state is kept
 * between calls, and malformed input shows in the result alone: nullopt, wellFormed left false, or
 * Route::Unknown.
 */
#include "form_decoding.h"

#include "platform/crypto.h"
#include "platform/gbk.h"

namespace checkin {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::string> percentDecoded(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // The second digit sits at i + 2, so that index must exist: "%41" (size 3, i = 0)
            // passes, "%4" is refused.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

FormField formField(std::string_view body, std::string_view name) {
    FormField field;
    while (true) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        if (!pair.empty()) {
            // Without '=', eq is npos and substr(0, eq) takes the whole pair as the name, with an
            // empty value.
            const std::size_t eq = pair.find('=');
            const auto key = percentDecoded(pair.substr(0, eq), true);
            const auto value = percentDecoded(
                eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
            if (!key || !value || !platform::isUtf8(*key) || !platform::isUtf8(*value)) {
                // Returning a fresh FormField also drops a value already found, so one bad pair
                // anywhere refuses the whole body.
                return {};
            }
            if (*key == name && !field.value) {
                field.value = *value;
            }
        }
        if (amp == std::string_view::npos) {
            break;
        }
        body.remove_prefix(amp + 1);
    }
    field.wellFormed = true;
    return field;
}

Route routeOf(std::string_view path, std::string_view token) {
    constexpr std::string_view prefix = "/t/";
    // An empty token would otherwise equal the empty segment in "/t//".
    if (token.empty() || !path.starts_with(prefix)) {
        return Route::Unknown;
    }
    path.remove_prefix(prefix.size());
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos ||
        !platform::equalInConstantTime(path.substr(0, slash), token)) {
        return Route::Unknown;
    }
    const std::string_view rest = path.substr(slash + 1);
    if (rest.empty()) {
        return Route::Page;
    }
    if (rest == "checkin") {
        return Route::CheckIn;
    }
    if (rest == "winners") {
        return Route::Winners;
    }
    return Route::Unknown;
}

} // namespace checkin
