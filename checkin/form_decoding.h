#pragma once
// The check-in pages' input: a form body (application/x-www-form-urlencoded) and the request
// path. Both come from any device on the hall's network, so every malformed byte is refused
// rather than guessed at.
#include <optional>
#include <string>
#include <string_view>

namespace checkin {

// %XX escapes decoded (two hexadecimal digits, either case); with `plusIsSpace`, as in a form,
// '+' stands for a space. Nothing when a '%' is not followed by two hexadecimal digits.
std::optional<std::string> percentDecoded(std::string_view text, bool plusIsSpace);

struct FormField {
    bool wellFormed = false;          // every name and value decodes, and is UTF-8
    std::optional<std::string> value; // the first field of that name
};

// The decoded value of the field `name` in a form body of fields name=value joined by '&'.
FormField formField(std::string_view body, std::string_view name);

// Where a request path leads. Every page lives under /t/TOKEN/; anything else is unknown.
enum class Route { Unknown, Page, CheckIn, Winners };
Route routeOf(std::string_view path, std::string_view token);

} // namespace checkin
