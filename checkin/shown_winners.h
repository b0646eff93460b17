#pragma once
// What the hall and the phones see of the list: each entry as the stage shows it, masked by
// whole characters while 屏蔽启用 is on, and the winners as the stage's results hold them.
#include "core/prize_table.h"
#include "web_pages.h"

#include <string>
#include <string_view>
#include <vector>

namespace checkin {

// An entry (UTF-8) as the stage would show it; as it stands while masking is off.
std::string entryAsShown(std::string_view entry, const core::DrawOptions& options);

// The masking in force as one text: it changes whenever what entryAsShown shows would.
std::string maskingOf(const core::DrawOptions& options);

// The winners page's levels from the results text (GBK), in the order of their first draw:
// each level's winners who hold their place, in the order drawn, shown as the stage shows
// them. A winner who gave the place up is left out, and a level left with nobody goes too.
std::vector<LevelWinners> shownWinners(std::string_view resultsText,
                                       const core::DrawOptions& options);

} // namespace checkin
