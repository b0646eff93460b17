/*
 * Builds and reads back a hash-chained log of one JSON record per line, and keeps the counts a
 * running program needs from it. Each append method renders its own fields as JSON text and hands
 * them to one private append, which adds the previous line's hash, stores the line, hashes it and
 * passes it to follow. The constructor sends stored lines through the same follow, so a reopened
 * log reaches the same press and batch counts as one kept in memory. Reading goes the other way:
 * Reader parses a line loosely, then the record is rendered again by auditLineOf and accepted only
 * if the bytes are identical. The table of record shapes and the append methods must therefore
 * change together.
 */
#include "audit_log.h"

#include "platform/crypto.h"
#include "platform/gbk.h"

#include <algorithm>
#include <charconv>

namespace event {
namespace {

// Has the length of a real SHA-256 in hexadecimal, so the first line has the same layout as later
// ones and typeOf can rely on a fixed offset.
const std::string kNoHash(64, '0');

// The cast matters where char is signed: bytes of 0x80 and above, which make up Chinese text in
// UTF-8, would otherwise be negative, count as below 0x20 and be escaped.
bool needsEscape(char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
}

// Runs of plain bytes are copied whole: a long evening's log holds hundreds of thousands of
// entries, written and read back byte for byte.
void appendQuoted(std::string& out, std::string_view utf8) {
    out += '"';
    while (!utf8.empty()) {
        const auto plain = static_cast<std::size_t>(
            std::find_if(utf8.begin(), utf8.end(), needsEscape) - utf8.begin());
        out.append(utf8.substr(0, plain));
        // With nothing left to escape, plain equals the size, and reading utf8[plain] below would
        // run past the end.
        if (plain == utf8.size()) {
            break;
        }
        const char c = utf8[plain];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
        // Drops the plain run and the escaped byte together: for a"b the first pass writes a\" and
        // leaves b for the second.
        utf8.remove_prefix(plain + 1);
    }
    out += '"';
}

std::string quoted(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 2);
    appendQuoted(out, utf8);
    return out;
}

// Conversion to UTF-8 has to come before quoting: the second byte of a GBK character can be 0x5C,
// the backslash, and escaping the raw GBK bytes would split such a character. The name is written
// unescaped, so pass only plain key names. The leading comma lets fields be joined straight after
// the ones append writes.
std::string textField(std::string_view name, const std::string& gbkValue) {
    return ",\"" + std::string(name) + "\":" + quoted(platform::utf8(gbkValue));
}

std::string number(std::string_view name, std::uint64_t value) {
    return ",\"" + std::string(name) + "\":" + std::to_string(value);
}

std::string flag(std::string_view name, bool value) {
    return ",\"" + std::string(name) + "\":" + (value ? "true" : "false");
}

// The order of keys here must match the seed parts listed in recordShapes: seedBy and press for a
// random or hand seed, with stopMs and code after them for a notarised one. A notary batch without
// its part writes the values of a default NotaryPart.
std::string seedSourceFields(const core::DrawnBatch& batch, std::uint64_t press) {
    switch (batch.seedSource) {
    case core::SeedSource::Hand:
        return ",\"seedBy\":\"hand\"" + number("press", press);
    case core::SeedSource::Notary: {
        const core::NotaryPart part = batch.notary.value_or(core::NotaryPart{});
        return ",\"seedBy\":\"notary\"" + number("press", press) +
               number("stopMs", part.stopMillisecond) + ",\"code\":" + quoted(part.code);
    }
    case core::SeedSource::Random:
        break;
    }
    return ",\"seedBy\":\"random\"" + number("press", press);
}

// A reader for exactly the JSON the log writes: one flat object of strings, integers and
// booleans, plus the array of winner objects.
class Reader {
  public:
    explicit Reader(std::string_view text) : rest_(text) {}

    bool literal(char c) {
        if (rest_.empty() || rest_.front() != c) {
            return false;
        }
        rest_.remove_prefix(1);
        return true;
    }

    // Undoes appendQuoted, but accepts a little more than it writes, such as \/ or upper-case
    // hexadecimal digits; parseAuditRecord rejects those lines later by comparing the rendering.
    // On failure the reader stays where it stopped, except that a missing opening quote consumes
    // nothing.
    std::optional<std::string> string() {
        if (!literal('"')) {
            return std::nullopt;
        }
        std::string out;
        while (!rest_.empty()) {
            const auto plain = static_cast<std::size_t>(
                std::find_if(rest_.begin(), rest_.end(), needsEscape) - rest_.begin());
            out.append(rest_.substr(0, plain));
            rest_.remove_prefix(plain);
            if (rest_.empty()) {
                break;
            }
            const char c = rest_.front();
            rest_.remove_prefix(1);
            if (c == '"') {
                return out;
            }
            if (c != '\\') {
                return std::nullopt; // a control character
            }
            if (rest_.empty()) {
                return std::nullopt;
            }
            const char escaped = rest_.front();
            rest_.remove_prefix(1);
            if (escaped == '"' || escaped == '\\' || escaped == '/') {
                out += escaped;
            } else if (escaped == 'u' && rest_.size() >= 4 && rest_.substr(0, 2) == "00") {
                unsigned value = 0;
                // from_chars accepts a shorter number, so the end pointer is checked too: in 1g it
                // stops after the 1, and the escape is refused.
                const auto [end, ec] =
                    std::from_chars(rest_.data() + 2, rest_.data() + 4, value, 16);
                if (ec != std::errc() || end != rest_.data() + 4) {
                    return std::nullopt;
                }
                out += static_cast<char>(value);
                rest_.remove_prefix(4);
            } else {
                return std::nullopt;
            }
        }
        // The text ran out before a closing quote.
        return std::nullopt;
    }

    // An unsigned integer, true or false, kept as its text.
    std::optional<std::string> scalar() {
        std::size_t length = 0;
        while (length < rest_.size() && rest_[length] >= '0' && rest_[length] <= '9') {
            ++length;
        }
        if (length == 0 && !rest_.starts_with("true") && !rest_.starts_with("false")) {
            return std::nullopt;
        }
        if (length == 0) {
            // At most 19 digits are taken because the largest such number, 9999999999999999999,
            // still fits in 64 unsigned bits, while some 20-digit numbers do not.
            length = rest_.starts_with("true") ? 4 : 5;
        } else if (length > 19) {
            return std::nullopt;
        }
        std::string out(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return out;
    }

    std::optional<std::vector<std::string>> strings() {
        std::vector<std::string> list;
        if (!literal('[')) {
            return std::nullopt;
        }
        if (literal(']')) {
            return list;
        }
        // A comma must be followed by another string, so a trailing comma as in ["a",] fails; the
        // empty array was settled above.
        do {
            auto text = string();
            if (!text) {
                return std::nullopt;
            }
            list.push_back(std::move(*text));
        } while (literal(','));
        return literal(']') ? std::optional(std::move(list)) : std::nullopt;
    }

    std::optional<std::vector<core::DrawnWinner>> winners() {
        std::vector<core::DrawnWinner> list;
        if (!literal('[')) {
            return std::nullopt;
        }
        if (literal(']')) {
            return list;
        }
        do {
            core::DrawnWinner winner;
            // Each step runs only if the one before it succeeded, so entry holds a value only when
            // the whole {"position":N,"entry":"…" part was read. That is why the test below may
            // dereference position once entry is known to be set.
            const auto positionKey = literal('{') ? string() : std::nullopt;
            const auto position =
                positionKey == "position" && literal(':') ? scalar() : std::nullopt;
            const auto entryKey = position && literal(',') ? string() : std::nullopt;
            const auto entry = entryKey == "entry" && literal(':') ? string() : std::nullopt;
            // The conversion also refuses true and false, which scalar lets through, and a number
            // too large for the position's type. Its end pointer needs no check, since scalar
            // returns nothing but digits otherwise.
            if (!entry || !literal('}') ||
                std::from_chars(position->data(), position->data() + position->size(),
                                winner.position)
                        .ec != std::errc()) {
                return std::nullopt;
            }
            winner.entry = *entry;
            list.push_back(std::move(winner));
        } while (literal(','));
        return literal(']') ? std::optional(std::move(list)) : std::nullopt;
    }

    bool atEnd() const { return rest_.empty(); }

  private:
    std::string_view rest_;
};

} // namespace

// A final CR LF adds no empty line, while an empty line in the middle is kept: "a\r\n\r\nb\r\n"
// gives "a", "" and "b". When the last line has no CR LF, start moves past the end and the loop
// stops.
std::vector<std::string> progressLines(std::string_view progress) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < progress.size()) {
        std::size_t end = progress.find("\r\n", start);
        if (end == std::string_view::npos) {
            end = progress.size();
        }
        lines.emplace_back(progress.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::optional<std::string> AuditRecord::field(std::string_view name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

// Keys are taken in whatever order they come, without regard to the record's type; order,
// duplicates and kinds are all judged at the end, when auditLineOf matches the record against the
// known shapes.
std::optional<AuditRecord> parseAuditRecord(std::string_view line) {
    AuditRecord record;
    record.line = std::string(line);
    Reader reader(line);
    if (!reader.literal('{')) {
        return std::nullopt;
    }
    do {
        auto key = reader.string();
        if (!key || !reader.literal(':')) {
            return std::nullopt;
        }
        if (*key == "progress") {
            auto lines = reader.strings();
            if (!lines) {
                return std::nullopt;
            }
            record.progress = std::move(*lines);
            // The field keeps its place with an empty value, so fields and kinds stay in step and
            // the key order can still be checked; the content itself is in record.progress.
            record.fields.emplace_back(std::move(*key), std::string());
            record.kinds.push_back(FieldKind::Lines);
            continue;
        }
        if (*key == "winners") {
            auto winners = reader.winners();
            if (!winners) {
                return std::nullopt;
            }
            record.winners = std::move(*winners);
            record.fields.emplace_back(std::move(*key), std::string());
            record.kinds.push_back(FieldKind::Winners);
            continue;
        }
        FieldKind kind = FieldKind::Text;
        auto value = reader.string();
        // A value that does not start with a quote leaves the reader untouched, so the same
        // position can be tried as a number or a boolean.
        if (!value) {
            value = reader.scalar();
            kind = value && (*value == "true" || *value == "false") ? FieldKind::Flag
                                                                    : FieldKind::Number;
        }
        if (!value) {
            return std::nullopt;
        }
        record.fields.emplace_back(std::move(*key), std::move(*value));
        record.kinds.push_back(kind);
    } while (reader.literal(','));
    if (!reader.literal('}') || !reader.atEnd() || auditLineOf(record) != line) {
        return std::nullopt;
    }
    return record;
}

namespace {

struct Key {
    std::string_view name;
    FieldKind kind;
};
using Shape = std::vector<Key>;

constexpr Key kNumber(std::string_view name) {
    return {name, FieldKind::Number};
}
constexpr Key kText(std::string_view name) {
    return {name, FieldKind::Text};
}
constexpr Key kFlag(std::string_view name) {
    return {name, FieldKind::Flag};
}

// A batch: what every form holds, with the seed's origin and the press between the seed and the
// pool's size.
Shape batchShape(const Shape& seedParts) {
    // Together with the seed parts this must be the order in which appendBatch writes its keys.
    // With seedBy and press it gives level, perDraw, repeats, seed, seedBy, press, poolSize,
    // winners.
    Shape shape = {kText("level"), kText("perDraw"), kFlag("repeats"), kNumber("seed")};
    shape.insert(shape.end(), seedParts.begin(), seedParts.end());
    shape.push_back(kNumber("poolSize"));
    shape.push_back({"winners", FieldKind::Winners});
    return shape;
}

// Every form of every record type the program writes or has written, after the common
// "prev", "type" and "time".
const std::vector<std::pair<std::string_view, Shape>>& recordShapes() {
    // A type may appear several times, once for each form, and a record needs to fit just one of
    // them. A new field needs a new entry here beside the old one: replacing an entry makes lines
    // already stored in that form unreadable.
    static const std::vector<std::pair<std::string_view, Shape>> shapes = {
        {"list", {kText("sha256"), kNumber("entries")}},
        {"resume",
         {{"progress", FieldKind::Lines},
          kNumber("removed"),
          kNumber("poolSize"),
          kFlag("repeats")}},
        {"press", {kNumber("press"), kText("level"), kNumber("stopMs")}},
        {"press", {kNumber("press"), kText("level"), kNumber("stopMs"), kNumber("codeLine")}},
        {"cancel", {kNumber("press")}},
        // The seed's origin and the press's number, as written now and as a notarised press
        // always wrote them; then earlier versions: without the press's number, and before that
        // without the origin.
        {"batch", batchShape({kText("seedBy"), kNumber("press")})},
        {"batch",
         batchShape({kText("seedBy"), kNumber("press"), kNumber("stopMs"), kText("code")})},
        {"batch", batchShape({kText("seedBy")})},
        {"batch", batchShape({})},
        {"forfeit", {kText("text"), kText("level")}},
        {"forfeit", {kText("text")}},
        {"notary", {kText("commitment")}},
        {"exit", {kFlag("keepProgress")}},
        {"initialize", {}},
    };
    return shapes;
}

// Expects the caller to have checked that kinds is as long as fields and that the three common
// fields are there. Requiring the exact count refuses extra keys at the end.
bool matches(const AuditRecord& record, const Shape& shape) {
    if (record.fields.size() != 3 + shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (record.fields[3 + i].first != shape[i].name || record.kinds[3 + i] != shape[i].kind) {
            return false;
        }
    }
    // Only a notarised press names a code; it always does.
    const auto by = record.field("seedBy");
    // The shapes compare only names and kinds, so this ties the value to the form: a record with
    // seedBy "random" and a code fails, as does "notary" without one. Records that have no seedBy
    // pass.
    return !by || (*by == "notary") == record.field("code").has_value();
}

// A number as the writer prints it: digits, no leading zero.
bool plainNumber(std::string_view text) {
    return !text.empty() && (text == "0" || text.front() != '0') &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string auditLineOf(const AuditRecord& record) {
    // Both vectors are indexed from here on, in matches too, so their lengths are settled first.
    // An empty result means refusal throughout this function.
    if (record.fields.size() < 3 || record.kinds.size() != record.fields.size() ||
        record.fields[0].first != "prev" || record.fields[1].first != "type" ||
        record.fields[2].first != "time" || record.kinds[0] != FieldKind::Text ||
        record.kinds[1] != FieldKind::Text || record.kinds[2] != FieldKind::Text) {
        return {};
    }
    const std::string& type = record.fields[1].second;
    const auto& shapes = recordShapes();
    if (std::none_of(shapes.begin(), shapes.end(), [&](const auto& shape) {
            return shape.first == type && matches(record, shape.second);
        })) {
        return {};
    }
    std::string line = "{";
    // Only a guess at the capacity, since the rendering of a parsed line should be as long as the
    // line; the result does not depend on record.line.
    line.reserve(record.line.size());
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const auto& [key, value] = record.fields[i];
        line += (i == 0 ? "" : ",") + quoted(key) + ":";
        switch (record.kinds[i]) {
        case FieldKind::Text:
            line += quoted(value);
            break;
        case FieldKind::Number:
            // Parsed numbers are kept as text, so leading zeros survive until here: 0 passes, 007
            // does not.
            if (!plainNumber(value)) {
                return {};
            }
            line += value;
            break;
        case FieldKind::Flag:
            line += value;
            break;
        case FieldKind::Lines:
            line += "[";
            for (std::size_t k = 0; k < record.progress.size(); ++k) {
                if (k > 0) {
                    line += ',';
                }
                appendQuoted(line, record.progress[k]);
            }
            line += "]";
            break;
        case FieldKind::Winners:
            line += "[";
            for (std::size_t k = 0; k < record.winners.size(); ++k) {
                line += (k == 0 ? "{\"position\":" : ",{\"position\":") +
                        std::to_string(record.winners[k].position) + ",\"entry\":";
                appendQuoted(line, record.winners[k].entry);
                line += '}';
            }
            line += "]";
            break;
        }
    }
    return line + "}";
}

std::string fingerprintOf(std::string_view sha256Hex) {
    std::string grouped;
    for (std::size_t i = 0; i < 16 && i < sha256Hex.size(); ++i) {
        if (i > 0 && i % 4 == 0) {
            grouped += ' ';
        }
        grouped += sha256Hex[i];
    }
    return grouped;
}

namespace {

// Takes the first digits of the hash, fewer if the hash is shorter, and sets a dash before every
// fourth one after the first group: 16 digits starting 0a1b2c3d give 0A1B-2C3D-… Only a to f
// change case, so the code does not depend on the locale.
std::string groupedCode(std::string_view sha256Hex, std::size_t digits) {
    std::string code;
    for (std::size_t i = 0; i < digits && i < sha256Hex.size(); ++i) {
        if (i > 0 && i % 4 == 0) {
            code += '-';
        }
        const char c = sha256Hex[i];
        code += c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return code;
}

// The type of a line as the writer begins it: {"prev":"<64 digits>","type":"…"
std::string_view typeOf(std::string_view line) {
    static constexpr std::string_view kTypeKey = "\",\"type\":\"";
    // The opening {"prev":" takes 9 characters and the hash 64, so the quote that closes the hash
    // is at index 73. A change to the start of the line in append must be carried over here.
    static constexpr std::size_t kAt = 73;
    if (line.size() <= kAt + kTypeKey.size() || line.substr(kAt, kTypeKey.size()) != kTypeKey) {
        return {};
    }
    const std::string_view rest = line.substr(kAt + kTypeKey.size());
    return rest.substr(0, rest.find('"'));
}

} // namespace

std::string pressCodeOf(std::string_view sha256Hex) {
    return groupedCode(sha256Hex, 16);
}

std::string earlierPressCodeOf(std::string_view sha256Hex) {
    return groupedCode(sha256Hex, 8);
}

AuditLog::AuditLog(std::string text) : text_(std::move(text)), lastHash_(kNoHash) {
    // The chain continues from the last whole line; a torn tail cannot exist (the log is
    // always written whole) but would be kept and break the chain visibly.
    std::string_view rest = text_;
    // Without a final line feed lastHash_ stays at the zeros, so the next record will not name the
    // line before it. With a single line rfind finds nothing, and npos + 1 wraps to 0, the start
    // of that line.
    if (!rest.empty() && rest.back() == '\n') {
        rest.remove_suffix(1);
        lastHash_ = platform::sha256Hex(rest.substr(rest.rfind('\n') + 1));
    }
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        // Lines must be followed in stored order, because the number of a press comes from
        // counting and not from its record.
        follow(typeOf(line), line);
        // The last line has no line feed left after it, so end + 1 would exceed the size; the min
        // keeps remove_prefix within bounds.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

// What a record changes of the counts the program reads off the log.
void AuditLog::follow(std::string_view type, std::string_view line) {
    if (type == "press") {
        // Presses are numbered in the order they begin; the check holds each record to that.
        openPress_ = ++pressCount_;
    } else if (type == "batch") {
        ++batchCount_;
        lastBatchHash_ = platform::sha256Hex(line);
        // A batch of an earlier version was a press of its own.
        lastBatchPress_ = openPress_ != 0 ? openPress_ : ++pressCount_;
        openPress_ = 0;
    } else if (type == "notary") {
        // The only record parsed in full here, since its value is needed. A notary line that does
        // not parse clears an earlier commitment instead of leaving it in force.
        const auto record = parseAuditRecord(line);
        commitment_ = record ? record->field("commitment").value_or("") : std::string();
    } else if (type == "cancel" || type == "list" || type == "exit" || type == "initialize") {
        openPress_ = 0;
    }
}

// `fields` must be finished JSON text, either empty or starting with a comma, in the order
// recordShapes gives for the type. The hash covers the line without its line feed, as in the
// constructor, and lastHash_ is read for the new line before it is replaced.
void AuditLog::append(std::string_view type, const std::string& time, const std::string& fields) {
    const std::string line = "{\"prev\":\"" + lastHash_ + "\",\"type\":\"" + std::string(type) +
                             "\",\"time\":" + quoted(time) + fields + "}";
    text_ += line;
    text_ += '\n';
    lastHash_ = platform::sha256Hex(line);
    follow(type, line);
}

void AuditLog::appendList(const std::string& sha256Hex, std::size_t entries,
                          const std::string& time) {
    // Set here and not in follow, so a log opened from stored text has no list hash until a list
    // is appended to it.
    listHash_ = sha256Hex;
    append("list", time, ",\"sha256\":\"" + sha256Hex + "\"" + number("entries", entries));
}

void AuditLog::appendResume(const std::string& progress, std::size_t removed, std::size_t poolSize,
                            bool allowRepeats, const std::string& time) {
    std::string lines;
    // Splitting before conversion is sound because neither CR nor LF can be the second byte of a
    // GBK character. An empty progress text gives an empty array, and an empty line still gives
    // "", so the comma test holds for it too.
    for (const std::string& line : progressLines(progress)) {
        lines += (lines.empty() ? "" : ",") + quoted(platform::utf8(line));
    }
    append("resume", time,
           ",\"progress\":[" + lines + "]" + number("removed", removed) +
               number("poolSize", poolSize) + flag("repeats", allowRepeats));
}

void AuditLog::appendPress(const std::string& level, std::uint32_t stopMillisecond, bool notarised,
                           const std::string& time) {
    // The number is worked out ahead because follow raises the count only once the line is stored;
    // both must arrive at the same value. If pressCount_ is 4, the record says 5, and so does
    // codeLine for a notarised press.
    const std::uint64_t press = pressCount_ + 1;
    append("press", time,
           number("press", press) + textField("level", level) + number("stopMs", stopMillisecond) +
               (notarised ? number("codeLine", press) : std::string()));
}

void AuditLog::appendCancel(const std::string& time) {
    // openPress_ is read into the fields before append runs, and follow then sets it to 0. Call
    // this only while a press is open, or the record names press 0.
    append("cancel", time, number("press", openPress_));
}

void AuditLog::appendBatch(const core::DrawnBatch& batch, const std::string& time) {
    // Mirrors the choice follow makes for a batch: the open press if there is one, otherwise the
    // next number.
    const std::uint64_t press = openPress_ != 0 ? openPress_ : pressCount_ + 1;
    std::string fields = textField("level", batch.level) + textField("perDraw", batch.perDraw) +
                         flag("repeats", batch.allowRepeats) +
                         ",\"seed\":" + std::to_string(static_cast<std::uint32_t>(batch.seed)) +
                         seedSourceFields(batch, press) + number("poolSize", batch.poolSize) +
                         ",\"winners\":[";
    for (std::size_t i = 0; i < batch.winners.size(); ++i) {
        fields += (i == 0 ? "{\"position\":" : ",{\"position\":") +
                  std::to_string(batch.winners[i].position) +
                  ",\"entry\":" + quoted(platform::utf8(batch.winners[i].entry)) + "}";
    }
    append("batch", time, fields + "]");
}

void AuditLog::appendForfeit(const std::string& typedText, const std::string& level,
                             const std::string& time) {
    append("forfeit", time, textField("text", typedText) + textField("level", level));
}

void AuditLog::appendNotary(const std::string& commitment, const std::string& time) {
    append("notary", time, ",\"commitment\":" + quoted(commitment));
}

void AuditLog::appendExit(bool keepProgress, const std::string& time) {
    append("exit", time, flag("keepProgress", keepProgress));
}

void AuditLog::appendInitialize(const std::string& time) {
    append("initialize", time, {});
}

std::string latestPressLine(const AuditLog& log) {
    // Before the first batch the hash is empty and the press number 0, which would otherwise show
    // as a press 0 with no code.
    if (log.batchCount() == 0) {
        return {};
    }
    return "第 " + std::to_string(log.lastBatchPress()) + " 批 · 校验码 " +
           pressCodeOf(log.lastBatchHash());
}

std::string rollingPressLine(std::uint64_t press) {
    return "第 " + std::to_string(press) + " 批";
}

std::string interruptedPressText(std::uint64_t press) {
    return "第 " + std::to_string(press) + " 批在停止之后被中断，没有抽出中奖者，已作废";
}

} // namespace event
