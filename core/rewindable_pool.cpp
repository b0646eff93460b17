#include "rewindable_pool.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <unordered_map>

namespace core {

void RewindablePool::removeAt(std::size_t index) {
    if (index < pool_.count()) {
        taken_.push_back(pool_.removeAt(index));
    }
}

void RewindablePool::rewind() {
    for (auto place = taken_.rbegin(); place != taken_.rend(); ++place) {
        pool_.restore(*place);
    }
    taken_.clear();
}

// Two passes over the list, one hash per entry: a count per group, then the places dealt into
// their groups in list order. About a group per entry keeps the groups to one or two places.
void RewindablePool::buildIndex() {
    const std::size_t places = pool_.places();
    const std::size_t groups = std::bit_ceil(std::max<std::size_t>(places, 1));
    const std::hash<std::string_view> hash;
    std::vector<std::uint32_t> groupOf(places);
    groupStart_.assign(groups + 1, 0);
    for (std::size_t place = 0; place < places; ++place) {
        groupOf[place] = static_cast<std::uint32_t>(hash(pool_.entryAtPlace(place)) & (groups - 1));
        ++groupStart_[groupOf[place] + 1];
    }
    for (std::size_t group = 1; group <= groups; ++group) {
        groupStart_[group] += groupStart_[group - 1];
    }
    // Dealing moves each group's start to the next group's; shifting by one puts them back.
    places_.resize(places);
    for (std::size_t place = 0; place < places; ++place) {
        places_[groupStart_[groupOf[place]]++] = static_cast<std::uint32_t>(place);
    }
    std::copy_backward(groupStart_.begin(), groupStart_.end() - 1, groupStart_.end());
    groupStart_[0] = 0;
}

// Lines of the same text take that text's first live entries in list order, and different
// texts never meet, so each text's group is walked once for all its lines.
void RewindablePool::removeDrawn(std::string_view progress, bool allowRepeats) {
    if (allowRepeats || progress.empty() || pool_.count() == 0) {
        return;
    }
    std::unordered_map<std::string_view, std::size_t> wanted;
    for (std::size_t pos = 0; pos < progress.size();) {
        std::size_t end = progress.find("\r\n", pos);
        if (end == std::string_view::npos) {
            end = progress.size();
        }
        ++wanted[progress.substr(pos, end - pos)];
        pos = end + 2;
    }
    if (groupStart_.empty()) {
        buildIndex();
    }
    const std::hash<std::string_view> hash;
    const std::size_t groupMask = groupStart_.size() - 2;
    for (auto [text, times] : wanted) {
        const std::size_t group = hash(text) & groupMask;
        for (std::size_t i = groupStart_[group]; i < groupStart_[group + 1] && times > 0; ++i) {
            const std::size_t place = places_[i];
            if (pool_.liveAtPlace(place) && pool_.entryAtPlace(place) == text) {
                pool_.removePlace(place);
                taken_.push_back(place);
                --times;
            }
        }
    }
}

} // namespace core
