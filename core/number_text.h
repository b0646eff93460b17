#pragma once
// Numbers typed by the operator stay text; this is how the program reads one when it needs it.
#include <cstdint>
#include <string_view>

namespace core {

// Full-width characters (GBK A3A1..A3FE, and the full-width space A1A1) fold to their
// half-width forms, then a leading decimal number is read as atof reads it: leading blanks,
// an optional sign, digits, an optional fraction and exponent. No number gives 0.
double readNumber(std::string_view gbkText);

// readNumber truncated toward zero, clamped to the 32-bit range.
std::int32_t readInteger(std::string_view gbkText);

} // namespace core
