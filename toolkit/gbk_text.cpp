/*
 * Converts text between Qt strings and GBK bytes by way of UTF-8, the form both platform
 * converters deal in.
 */
#include "gbk_text.h"

#include "platform/gbk.h"

namespace toolkit {

QString fromGbk(std::string_view gbkText) {
    return QString::fromStdString(platform::utf8(gbkText));
}

std::string toGbk(const QString& text) {
    return platform::gbk(text.toStdString());
}

std::string gbkFromUtf8(std::string_view utf8) {
    return platform::gbk(utf8);
}

} // namespace toolkit
