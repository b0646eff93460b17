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

std::string maskForDisplay(std::string_view winner, const DrawOptions& options) {
    std::string shown(winner);
    const std::int64_t from = static_cast<std::int64_t>(readInteger(options.maskFrom)) - 1;
    const std::size_t start = from < 0 ? 0 : std::min(static_cast<std::size_t>(from), shown.size());
    const double count = std::trunc(readNumber(options.maskTo) - readNumber(options.maskFrom) + 1);
    if (count > 0) {
        const std::size_t rest = shown.size() - start;
        const std::size_t removed =
            count >= static_cast<double>(rest) ? rest : static_cast<std::size_t>(count);
        shown.erase(start, removed);
    }
    shown.insert(start, options.maskText);
    return shown;
}

} // namespace core
