#include "prize_reveal.h"

#include <algorithm>
#include <optional>

namespace core {

namespace {

// GBK's Chinese characters: two bytes whose lead is 0x81..0xA0 or 0xAA..0xFE (0xA1..0xA9
// leads full-width punctuation, letters and signs).
bool isChineseName(std::string_view part) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < part.size(); at += 2) {
        const auto lead = static_cast<unsigned char>(part[at]);
        const bool chinese = at + 1 < part.size() &&
                             ((lead >= 0x81 && lead <= 0xA0) || (lead >= 0xAA && lead <= 0xFE));
        if (!chinese) {
            return false;
        }
        ++characters;
    }
    return characters >= 2 && characters <= 4;
}

std::vector<std::string_view> spaceSeparatedParts(std::string_view entry) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at < entry.size()) {
        const std::size_t start = entry.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(entry.find(' ', start), entry.size());
        parts.push_back(entry.substr(start, end - start));
        at = end;
    }
    return parts;
}

// Whether the part ends in a character that names a unit of an organization (部, 处, 科, 室,
// 组, 中心).
bool endsAsUnit(std::string_view part) {
    static const std::string_view units[] = {"\xB2\xBF", "\xB4\xA6", "\xBF\xC6",
                                             "\xCA\xD2", "\xD7\xE9", "\xD0\xC4"};
    for (std::string_view unit : units) {
        if (part.ends_with(unit)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isRevealBatch(std::size_t count) {
    return count >= 1 && count <= static_cast<std::size_t>(kRevealLargestBatch);
}

RevealParts revealParts(std::string_view entry) {
    const std::vector<std::string_view> parts = spaceSeparatedParts(entry);
    if (parts.size() < 2) {
        return {std::string(entry), {}};
    }
    // A department of two to four characters ("研发中心") reads like a name too: a part that
    // ends as units are named is taken only when no other part looks like a name.
    std::optional<std::size_t> name;
    std::optional<std::size_t> unit;
    for (std::size_t i = 0; i < parts.size() && !name; ++i) {
        if (isChineseName(parts[i])) {
            if (!endsAsUnit(parts[i])) {
                name = i;
            } else if (!unit) {
                unit = i;
            }
        }
    }
    const std::size_t at = name.value_or(unit.value_or(0));
    RevealParts result{std::string(parts[at]), {}};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i == at) {
            continue;
        }
        if (!result.rest.empty()) {
            result.rest += ' ';
        }
        result.rest.append(parts[i]);
    }
    return result;
}

std::vector<std::string> revealLines(const std::vector<std::string_view>& entries) {
    std::vector<std::string> lines;
    for (std::string_view entry : entries) {
        RevealParts parts = revealParts(entry);
        lines.push_back(std::move(parts.name));
        if (!parts.rest.empty()) {
            lines.push_back(std::move(parts.rest));
        }
    }
    return lines;
}

} // namespace core
