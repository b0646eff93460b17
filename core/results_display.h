#pragma once
// The results as the operator shows them to the hall: masked as the stage masks its winners,
// and, for the printout, grouped by prize level. The results text itself never changes.
#include "prize_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace core {

// The results text (GBK) with each winner's entry and each forfeit's text masked when masking
// is on; the text as it stands when it is off.
std::string maskedResults(std::string_view resultsText, const DrawOptions& options);

// The results grouped by level: a heading per level with the count of winners who hold their
// place, then its winners in the order drawn, a forfeited place marked. Levels come in
// `levelOrder` (the prize table's), then any other level in the order first drawn; lines that
// name no winner come last. Masked as maskedResults masks.
std::string resultsByLevel(std::string_view resultsText, const std::vector<std::string>& levelOrder,
                           const DrawOptions& options);

} // namespace core
