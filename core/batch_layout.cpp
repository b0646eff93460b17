#include "batch_layout.h"

#include "number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace core {

std::string_view batchSeparator(int j, int n, int columns) {
    const int perLine = std::max(columns, 1);
    if (j % perLine == 0) {
        return "\r\n";
    }
    return j == n ? std::string_view() : std::string_view("    ");
}

std::string layoutBatch(const std::vector<std::string_view>& entries, int columns) {
    std::size_t size = 0;
    for (std::string_view entry : entries) {
        size += entry.size() + 4;
    }
    std::string text;
    text.reserve(size);
    const int n = static_cast<int>(entries.size());
    for (int j = 1; j <= n; ++j) {
        text.append(entries[j - 1]);
        text.append(batchSeparator(j, n, columns));
    }
    return text;
}

BatchEntries splitBatch(std::string_view text) {
    // GBK trail bytes are 0x40 and above: a space, CR or LF is always a character of its own.
    static constexpr std::string_view kLineBreak = "\r\n";
    static constexpr std::string_view kGap = "    ";
    BatchEntries batch;
    batch.endsWithBreak = text.ends_with(kLineBreak);
    bool firstLine = true;
    while (!text.empty()) {
        const std::size_t lineEnd = text.find(kLineBreak);
        std::string_view line = text.substr(0, lineEnd);
        text = lineEnd == std::string_view::npos ? std::string_view()
                                                 : text.substr(lineEnd + kLineBreak.size());
        int onLine = 0;
        while (true) {
            const std::size_t gap = line.find(kGap);
            batch.entries.push_back(line.substr(0, gap));
            ++onLine;
            if (gap == std::string_view::npos) {
                break;
            }
            line = line.substr(gap + kGap.size());
        }
        if (firstLine) {
            batch.columns = onLine;
            firstLine = false;
        }
    }
    return batch;
}

namespace {

// GBK: a byte from 0x81 to 0xFE leads a two-byte character when another byte follows it.
bool leadsDoubleByte(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte >= 0x81 && byte <= 0xFE && at + 1 < text.size();
}

// The start of the character that holds byte `at` (the text's end stays where it is).
std::size_t characterStart(std::string_view text, std::size_t at) {
    std::size_t start = 0;
    while (start < at) {
        const std::size_t next = start + (leadsDoubleByte(text, start) ? 2 : 1);
        if (next > at) {
            return start;
        }
        start = next;
    }
    return start;
}

} // namespace

std::string maskForDisplay(std::string_view winner, const DrawOptions& options) {
    const std::int64_t from = static_cast<std::int64_t>(readInteger(options.maskFrom)) - 1;
    const std::size_t at = from < 0 ? 0 : std::min(static_cast<std::size_t>(from), winner.size());
    const double count = std::trunc(readNumber(options.maskTo) - readNumber(options.maskFrom) + 1);
    std::size_t removed = 0;
    if (count > 0) {
        const std::size_t rest = winner.size() - at;
        removed = count >= static_cast<double>(rest) ? rest : static_cast<std::size_t>(count);
    }
    // The byte range is widened to whole characters: half a Chinese character on the stage
    // would show as a replacement sign.
    const std::size_t start = characterStart(winner, at);
    std::size_t end = start;
    if (removed > 0) {
        const std::size_t last = characterStart(winner, at + removed - 1);
        end = last + (leadsDoubleByte(winner, last) ? 2 : 1);
    }
    std::string shown;
    shown.reserve(winner.size() + options.maskText.size());
    shown.append(winner.substr(0, start));
    shown.append(options.maskText);
    shown.append(winner.substr(end));
    return shown;
}

} // namespace core
