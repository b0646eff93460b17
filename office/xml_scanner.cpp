/*
 * Reads XML from chunks of any size and reports its elements and text as events, refusing what it
 * finds malformed. feed gives scan the new bytes, or the kept rest with them appended; scan passes
 * markup to startTag, endTag or special and the text between to text. What is not complete yet
 * stays in pending_ and is read again from its start once more has come, so the readers move p and
 * send events only for a whole piece. characters decodes text and attribute values. Once broken_
 * is set, each later feed fails.
 */
#include "xml_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace office {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A plain char may be signed, so a byte such as 0xC3 could be negative: it would index the tables
// out of range and fail the comparisons with 0x80 and above.
unsigned char byte(char c) {
    return static_cast<unsigned char>(c);
}

// 2: may start a name; 1: may follow in one. Bytes beyond ASCII are checked as UTF-8.
constexpr std::array<std::uint8_t, 256> kNameBytes = [] {
    std::array<std::uint8_t, 256> bytes{};
    for (int c = 0; c < 256; ++c) {
        // Each byte from 0x80 up counts as a start, so a name in Chinese is found whole; whether
        // its bytes are proper UTF-8 is left to validName.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80) {
            bytes[static_cast<std::size_t>(c)] = 2;
        } else if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
            bytes[static_cast<std::size_t>(c)] = 1;
        }
    }
    return bytes;
}();

// Bytes that stand for themselves in text and in attribute values: most of ASCII.
constexpr std::array<bool, 256> plainBytes(bool value) {
    std::array<bool, 256> bytes{};
    for (int c = 0x20; c < 0x80; ++c) {
        bytes[static_cast<std::size_t>(c)] = c != '&' && c != '<' && c != ']';
    }
    // Line feed and tab stay as they are in text but become a space in an attribute value, so
    // there they need decoding. CR is plain in neither table, as it is normalised in both.
    bytes['\n'] = !value;
    bytes['\t'] = !value;
    // In text a ']' may begin the forbidden ]]>, so it goes through the full check; in a value it
    // has no special meaning.
    bytes[']'] = value;
    return bytes;
}
constexpr std::array<bool, 256> kPlainText = plainBytes(false);
constexpr std::array<bool, 256> kPlainValue = plainBytes(true);

// The length of the UTF-8 character at `p` when it is one XML allows; 0 otherwise.
std::size_t charLength(const char* p, const char* end) {
    // Reads p[0] at once, so p must lie before `end`.
    const unsigned c = byte(p[0]);
    if (c < 0x80) {
        return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
    }
    // The narrower bounds passed for some second bytes refuse overlong forms, surrogates and codes
    // above U+10FFFF. Example: E0 80 80 would be a three-byte U+0000, but after E0 the second byte
    // must be at least A0.
    const auto follows = [p, end](std::ptrdiff_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return p + i < end && byte(p[i]) >= low && byte(p[i]) <= high;
    };
    // C0 and C1 could only begin overlong forms of ASCII, and 80 to BF only continue a character;
    // both fall through to the 0 at the end.
    if (c >= 0xC2 && c <= 0xDF) {
        return follows(1) ? 2 : 0;
    }
    if (c == 0xE0) {
        return follows(1, 0xA0) && follows(2) ? 3 : 0;
    }
    if (c == 0xED) { // not the surrogates
        return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
    }
    if (c == 0xEF) { // not U+FFFE and U+FFFF
        return follows(1) && follows(2) && !(byte(p[1]) == 0xBF && byte(p[2]) >= 0xBE) ? 3 : 0;
    }
    if (c >= 0xE1 && c <= 0xEE) {
        return follows(1) && follows(2) ? 3 : 0;
    }
    if (c == 0xF0) {
        return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
    }
    if (c >= 0xF1 && c <= 0xF3) {
        return follows(1) && follows(2) && follows(3) ? 4 : 0;
    }
    // F4 90 would already be U+110000, past the last code, hence the bound 8F.
    if (c == 0xF4) {
        return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
    }
    return 0;
}

// Empty text is valid. A character cut off at the end makes the whole text invalid, so callers
// pass complete pieces.
bool validChars(std::string_view text) {
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end;) {
        const std::size_t length = charLength(p, end);
        if (length == 0) {
            return false;
        }
        p += length;
    }
    return true;
}

// The name at `p`, which may run to `end`; empty when there is none.
std::string_view nameAt(const char* p, const char* end) {
    // A name that reaches `end` may go on in the next chunk; startTag and endTag therefore return
    // More in that case before they judge it.
    if (p == end || kNameBytes[byte(*p)] != 2) {
        return {};
    }
    const char* q = p + 1;
    while (q < end && kNameBytes[byte(*q)] != 0) {
        ++q;
    }
    return {p, static_cast<std::size_t>(q - p)};
}

bool validName(std::string_view name) {
    // nameAt has already admitted only name bytes, so pure ASCII needs no second look and just the
    // other names pay for the UTF-8 check.
    return std::all_of(name.begin(), name.end(), [](char c) { return byte(c) < 0x80; }) ||
           validChars(name);
}

// The same set that charLength accepts as bytes, so a reference such as &#0; cannot bring in a
// character that raw text may not hold.
bool allowedCode(std::uint32_t code) {
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Expects a code that allowedCode accepts. Example: U+20AC takes the three-byte branch and gives
// E2 82 AC, from 0x20AC >> 12 = 2, the middle six bits 0x02 and the low six bits 0x2C.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// What &name; stands for (name without & and ;); nothing for an unknown entity.
bool appendReference(std::string& out, std::string_view name) {
    // These five are known without a declaration; as a document type is refused, no others can be
    // defined.
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [known, c] : kNamed) {
        if (name == known) {
            out += c;
            return true;
        }
    }
    if (name.size() < 2 || name[0] != '#') {
        return false;
    }
    // Example: "#x41" has the digits "41" and gives 4 * 16 + 1 = 65, the same 'A' as "#65". A
    // capital X is not taken as hex and then fails as a digit.
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) {
        return false;
    }
    std::uint32_t code = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return false;
        }
        code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        // Checked after each digit, so the next multiplication by 16 cannot overflow 32 bits,
        // however many digits follow.
        if (code > 0x10FFFF) {
            return false;
        }
    }
    if (!allowedCode(code)) {
        return false;
    }
    appendUtf8(out, code);
    return true;
}

// Where text that runs to the end of what has come can be cut: not inside a reference, a
// character, a CR LF or a ]]>.
const char* textCut(const char* begin, const char* end) {
    // Looks back for the last '&' that no ';' follows. Example: "x &am" is cut before the '&', so
    // "x " can be reported and "&am" waits for its rest.
    const char* cut = end;
    for (const char* p = end; p > begin;) {
        --p;
        if (*p == ';') {
            break;
        }
        if (*p == '&') {
            cut = p;
            break;
        }
    }
    // A character's bytes: from its first byte at most three back.
    for (const char* p = cut; p > begin && cut - p < 4;) {
        --p;
        const unsigned c = byte(*p);
        if (c < 0x80) {
            break;
        }
        if (c >= 0xC0) {
            // The first byte tells how long the character is. Example: E2 82 at the end has two of
            // its three bytes, so the cut moves before E2.
            const std::ptrdiff_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (cut - p < length) {
                cut = p;
            }
            break;
        }
    }
    // Example: "a]]" is cut after the 'a', so that a '>' in the next chunk still meets both
    // brackets. A CR held back likewise meets its LF and does not count as a second line end.
    while (cut > begin && (cut[-1] == '\r' || cut[-1] == ']') && end - cut < 3) {
        --cut;
    }
    return cut;
}

// memchr, after a look at the first bytes: most texts and values of a sheet are short.
const char* findByte(const char* p, const char* end, char c) {
    const char* near = std::min(end, p + 16);
    for (; p < near; ++p) {
        if (*p == c) {
            return p;
        }
    }
    return p == end ? nullptr : static_cast<const char*>(std::memchr(p, c, std::size_t(end - p)));
}

bool startsWith(const char* p, const char* end, std::string_view prefix) {
    // An empty chunk may come with a null pointer, so emptiness is tested before memcmp.
    return p != end && static_cast<std::size_t>(end - p) >= prefix.size() &&
           std::memcmp(p, prefix.data(), prefix.size()) == 0;
}

// Whether what has come so far could still become `prefix`.
bool mayBecome(const char* p, const char* end, std::string_view prefix) {
    // With nothing read yet the answer is yes. Once as many bytes have come as `prefix` has, it is
    // no, and startsWith decides.
    const auto have = static_cast<std::size_t>(end - p);
    return have == 0 || (have < prefix.size() && std::memcmp(p, prefix.data(), have) == 0);
}

// The settings of the XML declaration, between <?xml and ?>: a version, then perhaps an
// encoding and whether the document stands alone, each name="value".
bool validDeclaration(std::string_view settings) {
    static constexpr std::string_view kNames[] = {"version", "encoding", "standalone"};
    // Setting bit 0x20 maps capital ASCII letters onto small ones, so one range test covers both.
    const auto letter = [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t next = 0; // the first of kNames that may still come
    std::size_t at = 0;
    for (;;) {
        const std::size_t spaced = at;
        while (at < settings.size() && isSpace(settings[at])) {
            ++at;
        }
        // `next` is 0 until a setting has been accepted, so a declaration without any fails here,
        // while white space after the last one is fine.
        if (at == settings.size()) {
            return next > 0;
        }
        // Each setting needs white space before it: version="1.0"encoding="UTF-8" is refused.
        if (at == spaced) {
            return false;
        }
        std::size_t nameEnd = at;
        while (nameEnd < settings.size() && letter(settings[nameEnd])) {
            ++nameEnd;
        }
        const std::string_view name = settings.substr(at, nameEnd - at);
        // Searching from `next` refuses repeats and a wrong order together: after encoding `next`
        // is 2, so only standalone can still be found. While `next` is 0 only version is accepted,
        // and an empty name matches nothing.
        const auto known =
            std::find(std::begin(kNames) + std::ptrdiff_t(next), std::end(kNames), name);
        if (known == std::end(kNames) || (next == 0 && known != std::begin(kNames))) {
            return false;
        }
        next = static_cast<std::size_t>(known - std::begin(kNames)) + 1;
        at = nameEnd;
        while (at < settings.size() && isSpace(settings[at])) {
            ++at;
        }
        if (at == settings.size() || settings[at++] != '=') {
            return false;
        }
        while (at < settings.size() && isSpace(settings[at])) {
            ++at;
        }
        if (at == settings.size() || (settings[at] != '"' && settings[at] != '\'')) {
            return false;
        }
        // The value ends at the same kind of quote that opened it, so the other kind does not
        // close it.
        const std::size_t close = settings.find(settings[at], at + 1);
        if (close == std::string_view::npos) {
            return false;
        }
        const std::string_view value = settings.substr(at + 1, close - at - 1);
        at = close + 1;
        const bool plain = std::all_of(value.begin(), value.end(), [&](char c) {
            return letter(c) || digit(c) || c == '.' || c == '_' || c == '-';
        });
        bool valid = false;
        if (name == "version") {
            valid = plain; // as expat: any version, even none
        } else if (name == "encoding") {
            valid = plain && !value.empty() && letter(value.front());
        } else {
            valid = value == "yes" || value == "no";
        }
        if (!valid) {
            return false;
        }
    }
}

const char* find(const char* p, const char* end, std::string_view what) {
    // std::search returns `end` for no match; the callers get null instead and take it as More.
    const auto* found = std::search(p, end, what.begin(), what.end());
    return found == end ? nullptr : found;
}

} // namespace

bool XmlScanner::feed(std::string_view chunk, bool last) {
    if (broken_) {
        return false;
    }
    // With nothing kept, the chunk is scanned where it lies and only its unread rest is copied.
    if (pending_.empty()) {
        const char* end = chunk.data() + chunk.size();
        const char* stop = scan(chunk.data(), end, last);
        if (!broken_) {
            pending_.assign(stop, end);
        }
    } else {
        // The kept bytes are the start of an unfinished piece, so they are scanned again together
        // with the new ones. The erase waits until scan has returned, because the views given to
        // handlers may point into this buffer.
        pending_.append(chunk);
        const char* stop = scan(pending_.data(), pending_.data() + pending_.size(), last);
        if (!broken_) {
            pending_.erase(0, static_cast<std::size_t>(stop - pending_.data()));
        }
    }
    // What remains is one unfinished piece, so this bounds the memory that markup without an end
    // can take. After the last chunk nothing may remain, a root must have come and its elements
    // must be closed.
    if (pending_.size() > kMaxMarkupBytes ||
        (last && (!pending_.empty() || !rootSeen_ || depth_ > 0))) {
        broken_ = true;
    }
    return !broken_;
}

const char* XmlScanner::scan(const char* p, const char* end, bool last) {
    if (!begun_) {
        // One or two bytes of the mark decide nothing, so wait for more unless this is the end. An
        // empty first chunk waits here as well.
        if (mayBecome(p, end, kByteOrderMark) && !last) {
            return p;
        }
        if (startsWith(p, end, kByteOrderMark)) {
            p += kByteOrderMark.size();
        }
        begun_ = true;
        declarationAllowed_ = true;
    }
    while (p < end) {
        if (*p == '<') {
            // A lone '<' does not yet tell which kind of markup follows.
            if (end - p < 2) {
                break;
            }
            const Step step = p[1] == '/'                  ? endTag(p, end)
                              : p[1] == '!' || p[1] == '?' ? special(p, end)
                                                           : startTag(p, end);
            // p still points at the '<', so the next feed reads this markup again from there.
            if (step == Step::More) {
                break;
            }
            if (step == Step::Broken) {
                broken_ = true;
                return p;
            }
            // Whatever was read, even a comment, rules out an XML declaration from here on.
            declarationAllowed_ = false;
            continue;
        }
        // Text up to a '<' is complete. Without one it is cut where decoding the pieces gives the
        // same as decoding the whole; in the last chunk it runs to the end.
        const char* less = findByte(p, end, '<');
        const char* stop = less ? less : last ? end : textCut(p, end);
        // Nothing can be reported yet, for example when only "&am" has come.
        if (stop == p) {
            break;
        }
        if (!text({p, static_cast<std::size_t>(stop - p)}, Mode::Text)) {
            broken_ = true;
            return p;
        }
        declarationAllowed_ = false;
        p = stop;
    }
    return p;
}

XmlScanner::Step XmlScanner::startTag(const char*& p, const char* end) {
    // q reads ahead while p stays at the '<' until the whole tag is accepted.
    const char* q = p + 1;
    const std::string_view name = nameAt(q, end);
    q += name.size();
    if (q == end) {
        return Step::More;
    }
    if (name.empty() || !validName(name)) {
        return Step::Broken;
    }
    // An earlier attempt at this tag may have ended in More with some attributes already stored.
    attributes_.clear();
    attributeNames_.clear();
    bool empty = false;
    for (;;) {
        const char* spaced = q;
        while (q < end && isSpace(*q)) {
            ++q;
        }
        if (q == end) {
            return Step::More;
        }
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q + 1 == end) {
                return Step::More;
            }
            if (q[1] != '>') {
                return Step::Broken;
            }
            q += 2;
            empty = true;
            break;
        }
        const bool separated = q != spaced;
        const std::string_view attributeName = nameAt(q, end);
        q += attributeName.size();
        if (q == end) {
            return Step::More;
        }
        // Without white space between them, as in a="1"b="2", attributes are refused. The count is
        // checked here so that values_[attributes_.size()] below stays within its strings.
        if (!separated || attributeName.empty() || !validName(attributeName) ||
            attributes_.size() == kMaxAttributes) {
            return Step::Broken;
        }
        while (q < end && isSpace(*q)) {
            ++q;
        }
        if (q == end) {
            return Step::More;
        }
        if (*q++ != '=') {
            return Step::Broken;
        }
        while (q < end && isSpace(*q)) {
            ++q;
        }
        if (q == end) {
            return Step::More;
        }
        const char quote = *q++;
        if (quote != '"' && quote != '\'') {
            return Step::Broken;
        }
        const char* close = findByte(q, end, quote);
        if (!close) {
            return Step::More;
        }
        // Each attribute decodes into a string of its own, because its view must last until start
        // is called.
        const auto value = characters({q, static_cast<std::size_t>(close - q)},
                                      values_[attributes_.size()], Mode::Value);
        if (!value) {
            return Step::Broken;
        }
        q = close + 1;
        // The full name is kept for the check on repeats, while handlers get the local one: a:x
        // and b:x count as two attributes, though both are reported as x.
        attributeNames_.push_back(attributeName);
        attributes_.push_back({localName(attributeName), *value});
    }
    // An empty element takes no place in open_, so it is still allowed at the greatest depth.
    if ((rootSeen_ && depth_ == 0) || (!empty && depth_ == kMaxDepth)) {
        return Step::Broken; // a second root, or nesting no workbook has
    }
    // An attribute given twice: few attributes are compared pairwise, more sorted.
    if (attributeNames_.size() <= 8) {
        for (std::size_t i = 1; i < attributeNames_.size(); ++i) {
            if (std::find(attributeNames_.begin(), attributeNames_.begin() + std::ptrdiff_t(i),
                          attributeNames_[i]) != attributeNames_.begin() + std::ptrdiff_t(i)) {
                return Step::Broken;
            }
        }
    } else {
        // Sorting does no harm, as these names serve this check only; attributes_ keeps the order
        // of the document.
        std::sort(attributeNames_.begin(), attributeNames_.end());
        if (std::adjacent_find(attributeNames_.begin(), attributeNames_.end()) !=
            attributeNames_.end()) {
            return Step::Broken;
        }
    }
    rootSeen_ = true;
    p = q;
    const std::string_view local = localName(name);
    events_.start(local, attributes_);
    if (!afterEvent()) {
        return Step::Broken;
    }
    // An empty element ends at once and leaves depth_ as it was; if it is the root, the document
    // is complete.
    if (empty) {
        events_.end(local);
        return afterEvent() ? Step::Done : Step::Broken;
    }
    // Closing an element lowers depth_ but keeps its string, so later elements at that depth reuse
    // the memory. Only the first depth_ entries are open.
    if (depth_ == open_.size()) {
        open_.emplace_back();
    }
    // Copied, since the buffer may be gone before the end tag comes, and with its prefix, as
    // endTag compares full names.
    open_[depth_++].assign(name);
    return Step::Done;
}

XmlScanner::Step XmlScanner::endTag(const char*& p, const char* end) {
    const char* q = p + 2;
    const std::string_view name = nameAt(q, end);
    q += name.size();
    while (q < end && isSpace(*q)) {
        ++q;
    }
    if (q == end) {
        return Step::More;
    }
    // <x:row> is not closed by </row>, even though both are reported as row. depth_ is tested
    // first so that the index cannot fall below 0.
    if (*q != '>' || depth_ == 0 || open_[depth_ - 1] != name) {
        return Step::Broken;
    }
    --depth_;
    p = q + 1;
    events_.end(localName(name));
    return afterEvent() ? Step::Done : Step::Broken;
}

XmlScanner::Step XmlScanner::special(const char*& p, const char* end) {
    if (p[1] == '?') {
        // An instruction is read only once its end has come. It is checked but never reported.
        const char* close = find(p + 2, end, "?>");
        if (!close) {
            return Step::More;
        }
        const std::string_view target = nameAt(p + 2, close);
        const char* rest = p + 2 + target.size();
        if (target.empty() || !validName(target) || (rest < close && !isSpace(*rest)) ||
            !validChars({rest, static_cast<std::size_t>(close - rest)})) {
            return Step::Broken;
        }
        // The name is reserved in any mix of capitals, so <?XML ...?> is refused too.
        const bool reserved = target.size() == 3 && (target[0] | 0x20) == 'x' &&
                              (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
        if (reserved) {
            // Only the declaration, first in the document, may be named so.
            if (!declarationAllowed_ || target != "xml" ||
                !validDeclaration({rest, static_cast<std::size_t>(close - rest)})) {
                return Step::Broken;
            }
        }
        p = close + 2;
        return Step::Done;
    }
    if (startsWith(p, end, "<!--")) {
        // "--" ends a comment; it may appear nowhere else in it.
        const char* dashes = find(p + 4, end, "--");
        // The byte after the dashes decides, and it has not come yet.
        if (!dashes || dashes + 2 == end) {
            return Step::More;
        }
        // Example: in "a--->" the first two dashes are followed by a third, not by '>', so the
        // comment is refused.
        if (dashes[2] != '>' || !validChars({p + 4, static_cast<std::size_t>(dashes - p - 4)})) {
            return Step::Broken;
        }
        p = dashes + 3;
        return Step::Done;
    }
    constexpr std::string_view kCData = "<![CDATA[";
    if (startsWith(p, end, kCData)) {
        const char* close = find(p + kCData.size(), end, "]]>");
        // The section goes to the handler as one text, so all of it must be here first.
        if (!close) {
            return Step::More;
        }
        if (depth_ == 0 ||
            !text({p + kCData.size(), static_cast<std::size_t>(close - p) - kCData.size()},
                  Mode::CData)) {
            return Step::Broken;
        }
        p = close + 3;
        return Step::Done;
    }
    // A document type (refused) or no markup at all.
    return mayBecome(p, end, "<!--") || mayBecome(p, end, kCData) ? Step::More : Step::Broken;
}

bool XmlScanner::text(std::string_view raw, Mode mode) {
    if (depth_ == 0) {
        // Outside the root: white space only, and never reported.
        return mode == Mode::Text && std::all_of(raw.begin(), raw.end(), isSpace);
    }
    // text_ is overwritten by the next piece that needs decoding, so a handler must copy what it
    // wants to keep.
    const auto decoded = characters(raw, text_, mode);
    if (!decoded) {
        return false;
    }
    // An empty CDATA section gives no event.
    if (!decoded->empty()) {
        events_.text(*decoded);
    }
    return afterEvent();
}

std::optional<std::string_view> XmlScanner::characters(std::string_view raw, std::string& decoded,
                                                       Mode mode) const {
    const auto& plain = mode == Mode::Value ? kPlainValue : kPlainText;
    // When each byte stands for itself, the input's own view is returned and nothing is copied.
    // CDATA skips this, since '&' and '<' are ordinary characters there.
    if (mode != Mode::CData &&
        std::all_of(raw.begin(), raw.end(), [&plain](char c) { return plain[byte(c)]; })) {
        return raw;
    }
    decoded.clear();
    const char* end = raw.data() + raw.size();
    for (const char* p = raw.data(); p < end;) {
        const char c = *p;
        if (c == '&' && mode != Mode::CData) {
            // An '&' without a ';' after it is no reference, so "a & b" is refused. A reference
            // merely cut off by the end of a chunk does not get here, because textCut holds it
            // back.
            const auto* semicolon =
                static_cast<const char*>(std::memchr(p, ';', std::size_t(end - p)));
            if (!semicolon ||
                !appendReference(decoded, {p + 1, static_cast<std::size_t>(semicolon - p - 1)})) {
                return std::nullopt;
            }
            p = semicolon + 1;
        } else if (c == '\r') {
            // CR LF and a lone CR are a line end; in an attribute value, a space.
            p += p + 1 < end && p[1] == '\n' ? 2 : 1;
            // Only raw line ends turn into a space: &#10; goes through appendReference and stays a
            // line feed, even in a value.
            decoded += mode == Mode::Value ? ' ' : '\n';
        } else if (mode == Mode::Value && (c == '\n' || c == '\t')) {
            decoded += ' ';
            ++p;
        } else if ((mode == Mode::Value && c == '<') ||
                   (mode == Mode::Text && c == ']' && end - p >= 3 && p[1] == ']' && p[2] == '>')) {
            // A raw '<' may not stand in a value, nor ]]> in text; written as &lt; and ]]&gt; they
            // are accepted.
            return std::nullopt;
        } else {
            const std::size_t length = charLength(p, end);
            if (length == 0) {
                return std::nullopt;
            }
            decoded.append(p, length);
            p += length;
        }
    }
    return std::string_view(decoded);
}

// Asked after each event, so a handler's refusal ends the reading the same way as malformed XML
// does.
bool XmlScanner::afterEvent() {
    return events_.refusal.isEmpty();
}

} // namespace office
