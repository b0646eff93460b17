/*
 * Converts text between Qt strings and GBK bytes, with UTF-8 as the intermediate step.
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

} // namespace toolkit
