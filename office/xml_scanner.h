#pragma once
// A small XML reader for the one part that is large, a worksheet: several times faster than
// expat, because it does only what a worksheet needs. It still refuses what is not
// well-formed XML as expat does: tags that do not match, a second root or text outside it,
// names and attributes that are no XML (any character beyond ASCII is taken as a letter of a
// name, where expat knows which are), repeated attributes, unknown entities, characters
// that are not UTF-8 or not allowed in XML, and a document cut short. A document type is
// refused (no part of a workbook has one, and entities are how small XML grows large); so
// are tags nested deeper, or with more attributes, than any workbook's, and markup longer
// than a worksheet ever writes, each before the memory it would take.
//
// Line ends and attribute values are normalised as XML says; text may come in pieces.
#include "xml_events.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace office {

class XmlScanner {
  public:
    explicit XmlScanner(XmlEvents& events) : events_(events) {}

    // The next bytes of the document; `last` ends it. False once the XML is broken or a
    // handler refused it (events.refusal then says why).
    bool feed(std::string_view chunk, bool last);

    static constexpr std::size_t kMaxDepth = 256;
    static constexpr std::size_t kMaxAttributes = 256;
    static constexpr std::size_t kMaxMarkupBytes = 1u << 20;

  private:
    enum class Step { Done, More, Broken };
    enum class Mode { Text, Value, CData };

    // Reads what it can of [begin, end); returns where it stopped.
    const char* scan(const char* begin, const char* end, bool last);
    Step markup(const char*& p, const char* end);
    Step startTag(const char*& p, const char* end);
    Step endTag(const char*& p, const char* end);
    Step special(const char*& p, const char* end); // <! and <?
    bool text(std::string_view raw, Mode mode);
    // The characters of `raw` as XML means them, in `decoded` when they differ from `raw`;
    // nothing when they are not allowed.
    std::optional<std::string_view> characters(std::string_view raw, std::string& decoded,
                                               Mode mode) const;
    bool afterEvent();

    XmlEvents& events_;
    std::string pending_;
    std::vector<std::string> open_; // the open elements' names, deepest last
    std::size_t depth_ = 0;
    bool begun_ = false;              // past the byte order mark
    bool declarationAllowed_ = false; // nothing read yet but the byte order mark
    bool rootSeen_ = false;           // the root element has started
    bool broken_ = false;
    std::vector<XmlAttribute> attributes_;
    std::vector<std::string_view> attributeNames_; // with their prefixes
    // Attribute values that needed decoding, one place each: the views stay valid.
    std::vector<std::string> values_ = std::vector<std::string>(kMaxAttributes);
    std::string text_;
};

} // namespace office
