#include "ini_text.h"

#include <vector>

namespace settings {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLeadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

bool isTrailByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Bytes of a double-byte character at `i` (2), or of a single byte (1).
std::size_t charWidth(std::string_view text, std::size_t i) {
    return isLeadByte(text[i]) && i + 1 < text.size() && isTrailByte(text[i + 1]) ? 2 : 1;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names match without case for ASCII letters; both bytes of a double-byte character must match
// exactly, so a trail byte such as 'A' in 丄 (81 41) is never folded.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    std::size_t i = 0;
    while (i < a.size()) {
        const std::size_t width = charWidth(a, i);
        if (width == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
                return false;
            }
        } else if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
        i += width;
    }
    return true;
}

// One line of the text: [begin, end) without its line end; `next` is where the next line
// starts.
struct Line {
    std::size_t begin;
    std::size_t end;
    std::size_t next;
};

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t newline = text.find('\n', begin);
        const std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        if (end > begin && text[end - 1] == '\r') {
            --end;
        }
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

// The section name of a "[name]" line, or nothing for any other line. The closing bracket is
// searched character by character, since ']' can be a GBK trail byte.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    std::size_t i = 1;
    while (i < line.size() && line[i] != ']') {
        i += charWidth(line, i);
    }
    return trim(line.substr(1, std::min(i, line.size()) - 1));
}

// The key name and value of a "key=value" line ('=' is never a GBK trail byte).
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line) {
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') {
        return std::nullopt;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
}

// Where a key is, or where its section is, in the text.
struct Location {
    std::optional<std::size_t> sectionLine;
    std::optional<std::size_t> keyLine;
    std::size_t lastContentLine = 0; // the section's last non-blank line
};

// Only the first section of a name counts, for reads and writes alike.
Location locate(std::string_view text, const std::vector<Line>& lines, std::string_view section,
                std::string_view key) {
    Location where;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = text.substr(lines[n].begin, lines[n].end - lines[n].begin);
        if (const auto name = sectionName(line)) {
            if (where.sectionLine) {
                break;
            }
            if (sameName(*name, section)) {
                where.sectionLine = n;
                where.lastContentLine = n;
            }
            continue;
        }
        if (!where.sectionLine) {
            continue;
        }
        if (!trim(line).empty()) {
            where.lastContentLine = n;
        }
        const auto entry = keyLine(line);
        if (entry && !where.keyLine && sameName(entry->key, key)) {
            where.keyLine = n;
        }
    }
    return where;
}

// A value that held a line break would add lines of its own to the file.
std::string singleLine(std::string_view value) {
    std::string out(value);
    for (char& c : out) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return out;
}

} // namespace

std::optional<std::string> iniRead(std::string_view text, std::string_view section,
                                   std::string_view key) {
    const auto lines = splitLines(text);
    const Location where = locate(text, lines, section, key);
    if (!where.keyLine) {
        return std::nullopt;
    }
    const Line& line = lines[*where.keyLine];
    std::string_view value = keyLine(text.substr(line.begin, line.end - line.begin))->value;
    if (value.size() >= kValueBuffer) {
        // The buffer keeps room for its terminating zero; a double-byte character that would
        // be split at the cut is left out whole.
        std::size_t cut = 0;
        while (cut < value.size()) {
            const std::size_t width = charWidth(value, cut);
            if (cut + width > kValueBuffer - 1) {
                break;
            }
            cut += width;
        }
        value = value.substr(0, cut);
    }
    return std::string(value);
}

std::string iniWrite(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
    // A lone CR at the very end is read as the last line's end, but in front of added lines it
    // would become part of that line: it is completed to CR LF first.
    std::string completed;
    if (!text.empty() && text.back() == '\r') {
        completed.reserve(text.size() + 1);
        completed.assign(text);
        completed += '\n';
        text = completed;
    }
    const auto lines = splitLines(text);
    const Location where = locate(text, lines, section, key);
    const std::string entry = std::string(key) + "=" + singleLine(value);
    std::string out;
    if (where.keyLine) {
        const Line& line = lines[*where.keyLine];
        const auto existing = keyLine(text.substr(line.begin, line.end - line.begin));
        out.append(text.substr(0, line.begin));
        out.append(existing->key);
        out += '=';
        out.append(singleLine(value));
        out.append(text.substr(line.end));
        return out;
    }
    if (where.sectionLine) {
        const Line& last = lines[where.lastContentLine];
        out.append(text.substr(0, last.next));
        if (last.next == last.end) {
            out += "\r\n"; // the last line had no line end
        }
        out += entry + "\r\n";
        out.append(text.substr(last.next));
        return out;
    }
    out.assign(text);
    if (!out.empty() && out.back() != '\n') {
        out += "\r\n";
    }
    out += "[" + std::string(section) + "]\r\n" + entry + "\r\n";
    return out;
}

} // namespace settings
