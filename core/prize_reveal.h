#pragma once
// 大奖特写: a batch of one to three winners shown large, each winner on a line of its own, the
// name on top and the rest of the entry (department, number) on the line below.
#include <string>
#include <string_view>
#include <vector>

namespace core {

inline constexpr int kRevealLargestBatch = 3;

// Whether a batch of `count` entries is shown as a reveal.
bool isRevealBatch(std::size_t count);

// The entry's name part and the rest (GBK). The entry's parts are separated by spaces; the
// name is the part of two to four Chinese characters, otherwise the first part. An entry of
// one part is all name.
struct RevealParts {
    std::string name;
    std::string rest;
};
RevealParts revealParts(std::string_view entry);

// The reveal's lines: per entry its name and, when there is one, the rest below it.
std::vector<std::string> revealLines(const std::vector<std::string_view>& entries);

} // namespace core
