#pragma once
// How a batch of entries becomes the text of the winners label.
#include <string>
#include <string_view>
#include <vector>

#include "prize_table.h"

namespace core {

// The separator after entry j (1-based) of n in `columns` columns: CR LF at the end of a line,
// four spaces otherwise, nothing after the last entry unless it ends a line. A column count
// below 1 counts as 1.
std::string_view batchSeparator(int j, int n, int columns);

std::string layoutBatch(const std::vector<std::string_view>& entries, int columns);

// A batch's text read back into its entries: the level's columns are the entries of its first
// line, and the text may end with a line break.
struct BatchEntries {
    std::vector<std::string_view> entries;
    int columns = 1;
    bool endsWithBreak = false;
};
BatchEntries splitBatch(std::string_view text);

// The winner's text as the stage shows it when masking is on: the bytes maskFrom..maskTo
// replaced by maskText, widened to whole characters.
std::string maskForDisplay(std::string_view winner, const DrawOptions& options);

} // namespace core
