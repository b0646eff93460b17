#pragma once
// The one place where the screen converts between the core's GBK bytes and Qt's text.
#include <QString>
#include <string>
#include <string_view>

namespace toolkit {

QString fromGbk(std::string_view gbkText);
std::string toGbk(const QString& text);
// The program's own words (UTF-8 in the source, as settings keys and values are spelled).
std::string gbkFromUtf8(std::string_view utf8);

} // namespace toolkit
