#pragma once
// An XML part of a workbook read as a stream of events, whichever reader reads it. Names come
// without their namespace, whatever prefix the writer chose (some libraries write x:row).
#include <QString>
#include <span>
#include <string_view>

namespace office {

struct XmlAttribute {
    std::string_view name; // without its prefix
    std::string_view value;
};
using XmlAttributes = std::span<const XmlAttribute>;

class XmlEvents {
  public:
    virtual ~XmlEvents() = default;
    virtual void start(std::string_view name, XmlAttributes attributes) = 0;
    virtual void end(std::string_view name) = 0;
    // Text may come in pieces.
    virtual void text(std::string_view) {}
    // Set by a handler that refuses the part; the reading stops at once.
    QString refusal;
};

inline std::string_view attribute(XmlAttributes attributes, std::string_view name) {
    for (const XmlAttribute& a : attributes) {
        if (a.name == name) {
            return a.value;
        }
    }
    return {};
}

// The part of a name after its prefix.
inline std::string_view localName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

} // namespace office
