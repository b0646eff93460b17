#pragma once
// Conversion between the program's GBK text and UTF-8 (file names, Qt, the terminal).
#include <string>
#include <string_view>

namespace platform {

// UTF-8 to GBK bytes. Characters GBK cannot hold still round-trip (the codec is GB18030,
// a superset of GBK); invalid UTF-8 sequences become '?'.
std::string gbk(std::string_view utf8);

// GBK bytes to UTF-8; an invalid byte becomes U+FFFD.
std::string utf8(std::string_view gbkText);

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isUtf8(std::string_view bytes);

} // namespace platform
