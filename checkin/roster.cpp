/*
 * Keeps the entries and their check-in times in vectors that share one index, and answers lookups
 * through two maps from text to those indexes. index() fills parts_ and both maps for each new
 * entry; find tries the whole text first and the parts only when that fails. withdraw removes an
 * entry from the maps but leaves its slot, so indexes already handed out stay valid. The class
 * takes no lock of its own.
 */
#include "roster.h"

#include <algorithm>

namespace checkin {
namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

// The length of the blank at the start of `text` (0 when none).
std::size_t blankAt(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    if (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' ||
        text.front() == '\n') {
        return 1;
    }
    return text.starts_with(kIdeographicSpace) ? kIdeographicSpace.size() : 0;
}

// The same for the end of the text. All three bytes of U+3000 are compared, so another character
// that merely ends in the byte 0x80 is not cut.
std::size_t blankBefore(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const char last = text.back();
    if (last == ' ' || last == '\t' || last == '\r' || last == '\n') {
        return 1;
    }
    return text.ends_with(kIdeographicSpace) ? kIdeographicSpace.size() : 0;
}

// Between two adjacent blanks i equals start, so no empty part arises. The parts are views into
// `text`, which must outlive them.
std::vector<std::string_view> partsOf(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (const std::size_t blank = blankAt(text.substr(i)); blank > 0) {
            if (i > start) {
                parts.push_back(text.substr(start, i - start));
            }
            i += blank;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) {
        parts.push_back(text.substr(start));
    }
    return parts;
}

} // namespace

std::string trimmed(std::string_view text) {
    while (const std::size_t n = blankAt(text)) {
        text.remove_prefix(n);
    }
    while (const std::size_t n = blankBefore(text)) {
        text.remove_suffix(n);
    }
    return std::string(text);
}

Roster::Roster(std::vector<std::string> entries)
    : entries_(std::move(entries)), times_(entries_.size()), withdrawn_(entries_.size()) {
    parts_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        index(i);
    }
}

// Must run once per entry in ascending order, because parts_ is appended to and has to line up
// with entries_. That order also makes looking at holders.back() enough to spot a repeated part:
// entry 5 "a b a" is listed under "a" once.
void Roster::index(std::size_t entry) {
    const std::string whole = trimmed(entries_[entry]);
    std::vector<std::string> parts;
    for (const std::string_view part : partsOf(whole)) {
        parts.emplace_back(part);
        std::vector<std::size_t>& holders = byPart_[parts.back()];
        if (holders.empty() || holders.back() != entry) {
            holders.push_back(entry);
        }
    }
    byWhole_[whole].push_back(entry);
    parts_.push_back(std::move(parts));
}

Match Roster::find(std::string_view typed) const {
    const std::string text = trimmed(typed);
    if (text.empty()) {
        return {};
    }
    std::vector<std::size_t> found;
    if (const auto equal = byWhole_.find(text); equal != byWhole_.end()) {
        found = equal->second;
    } else {
        // The text is trimmed and not empty, so there is a first part. Its holders are the only
        // candidates, and the other parts merely narrow them: with "007 Li" (0) and "008 Li" (1),
        // "Li" gives Several {0, 1}, while "Li 008" starts from both and keeps 1.
        const std::vector<std::string_view> wanted = partsOf(text);
        const auto first = byPart_.find(std::string(wanted.front()));
        if (first != byPart_.end()) {
            for (const std::size_t i : first->second) {
                const std::vector<std::string>& parts = parts_[i];
                const bool all =
                    std::all_of(wanted.begin(), wanted.end(), [&parts](std::string_view w) {
                        return std::find(parts.begin(), parts.end(), w) != parts.end();
                    });
                if (all) {
                    found.push_back(i);
                }
            }
        }
    }
    if (found.empty()) {
        return {};
    }
    if (found.size() > 1) {
        return {Match::Kind::Several, 0, std::move(found)};
    }
    return {Match::Kind::Found, found.front(), {}};
}

// Marking again replaces the time without counting twice, so checkedIn_ stays the number of times
// set. The index is not range-checked.
void Roster::markCheckedIn(std::size_t index, std::string time) {
    if (!times_[index]) {
        ++checkedIn_;
    }
    times_[index] = std::move(time);
}

void Roster::unmark(std::size_t index) {
    if (times_[index]) {
        --checkedIn_;
    }
    times_[index].reset();
}

// Equal entries are used up one per call, in list order: with two of them, a third call returns
// false. The text is compared untrimmed.
bool Roster::markFirstUnchecked(std::string_view entry, std::string time) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!times_[i] && !withdrawn_[i] && entries_[i] == entry) {
            markCheckedIn(i, std::move(time));
            return true;
        }
    }
    return false;
}

// The entry must be in entries_ before index() reads it, and times_ and withdrawn_ grow with it so
// that one index fits them all.
std::size_t Roster::add(std::string entry) {
    entries_.push_back(std::move(entry));
    times_.emplace_back();
    withdrawn_.push_back(false);
    index(entries_.size() - 1);
    return entries_.size() - 1;
}

// A second call does nothing, so withdrawnCount_, and with it size(), counts each entry once.
void Roster::withdraw(std::size_t index) {
    if (withdrawn_[index]) {
        return;
    }
    unmark(index);
    auto forget = [index](std::unordered_map<std::string, std::vector<std::size_t>>& map,
                          const std::string& key) {
        const auto it = map.find(key);
        if (it == map.end()) {
            return;
        }
        std::erase(it->second, index);
        // An emptied key has to go: sharesAPart asks only whether the key exists, and find would
        // take an empty whole-text match as final and never try the parts.
        if (it->second.empty()) {
            map.erase(it);
        }
    };
    forget(byWhole_, trimmed(entries_[index]));
    for (const std::string& part : parts_[index]) {
        forget(byPart_, part);
    }
    withdrawn_[index] = true;
    ++withdrawnCount_;
}

bool Roster::sharesAPart(std::string_view text) const {
    // Held in a variable because the parts are views into it.
    const std::string whole = trimmed(text);
    const std::vector<std::string_view> parts = partsOf(whole);
    return std::any_of(parts.begin(), parts.end(), [this](std::string_view part) {
        return byPart_.contains(std::string(part));
    });
}

std::vector<std::string> Roster::checkedInEntries() const {
    std::vector<std::string> out;
    out.reserve(checkedIn_);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // withdraw clears the time, so a withdrawn entry drops out here unless its index is marked
        // again afterwards.
        if (times_[i]) {
            out.push_back(entries_[i]);
        }
    }
    return out;
}

} // namespace checkin
