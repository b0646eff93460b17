#include "rewindable_pool.h"

#include "platform/huge_pages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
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

namespace {

constexpr std::uint32_t kChainEnd = 0xffffffffu;

// Multiply and fold over eight bytes at a time, the last eight overlapping the ones before
// (a fixed-size read, where a varying one would cost a call): a few nanoseconds for a
// telephone number, and the low bits, which choose the chain, depend on every byte.
std::uint64_t entryHash(std::string_view text) {
    std::uint64_t hash = text.size() * 0x9e3779b97f4a7c15u;
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * 0xff51afd7ed558ccdu;
        hash ^= hash >> 32;
    };
    if (text.size() < 8) {
        std::uint64_t word = 0;
        for (const char c : text) {
            word = word << 8 | static_cast<unsigned char>(c);
        }
        mix(word);
        return hash;
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i + 8 < text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        mix(word);
    }
    std::memcpy(&word, text.data() + text.size() - 8, 8);
    mix(word);
    return hash;
}

} // namespace

// One pass from the end of the list, each place put at the head of its chain, so that chains
// run in list order. Most of the cost is the chain heads' cache misses, so each head is
// fetched a few places before it is written, and there are about eight places a chain: the
// heads take an eighth of the places' room (on three million places the pass took 11 ms
// instead of 26 with two a chain), and a resume looks up few lines, each along a short chain.
void RewindablePool::buildIndex() {
    const std::size_t places = pool_.places();
    const std::size_t chains = std::bit_ceil(std::max<std::size_t>(places / 8, 1));
    head_.reserve(chains);
    next_ = std::make_unique_for_overwrite<std::uint32_t[]>(places);
    platform::preferHugePages(head_.data(), chains * sizeof(std::uint32_t));
    platform::preferHugePages(next_.get(), places * sizeof(std::uint32_t));
    head_.assign(chains, kChainEnd);
    constexpr std::size_t kAhead = 16;
    std::array<std::uint32_t, kAhead> ahead{};
    for (std::size_t step = 0; step < places + kAhead; ++step) {
        if (step >= kAhead) {
            const std::size_t place = places - 1 - (step - kAhead);
            std::uint32_t& head = head_[ahead[step % kAhead]];
            next_[place] = head;
            head = static_cast<std::uint32_t>(place);
        }
        if (step < places) {
            const auto chain = static_cast<std::uint32_t>(
                entryHash(pool_.entryAtPlace(places - 1 - step)) & (chains - 1));
            __builtin_prefetch(&head_[chain], 1);
            ahead[step % kAhead] = chain;
        }
    }
}

// Lines of the same text take that text's first live entries in list order, and different
// texts never meet, so each text's chain is walked once for all its lines.
void RewindablePool::takeOut(std::string_view lines) {
    std::unordered_map<std::string_view, std::size_t> wanted;
    for (std::size_t pos = 0; pos < lines.size();) {
        std::size_t end = lines.find("\r\n", pos);
        if (end == std::string_view::npos) {
            end = lines.size();
        }
        ++wanted[lines.substr(pos, end - pos)];
        pos = end + 2;
    }
    if (head_.empty()) {
        buildIndex();
    }
    for (auto [text, times] : wanted) {
        std::uint32_t place = head_[entryHash(text) & (head_.size() - 1)];
        for (; place != kChainEnd && times > 0; place = next_[place]) {
            if (pool_.liveAtPlace(place) && pool_.entryAtPlace(place) == text) {
                pool_.removePlace(place);
                taken_.push_back(place);
                --times;
            }
        }
    }
}

// Each resume of a chain of starts reads the last one's progress and what was drawn since. On
// the whole list, lines taken out one by one, the lines it shares with the last resume take
// out the same places as then, so only the new lines are looked up.
void RewindablePool::removeDrawn(std::string_view progress, bool allowRepeats) {
    if (allowRepeats || progress.empty() || pool_.count() == 0) {
        return;
    }
    const bool whole = taken_.empty();
    if (whole && progress.starts_with(resumed_)) {
        for (const std::size_t place : resumedPlaces_) {
            pool_.removePlace(place);
        }
        taken_ = resumedPlaces_;
        takeOut(progress.substr(resumed_.size()));
    } else {
        takeOut(progress);
    }
    // Kept only when its last line is ended: a longer progress could lengthen an unended one.
    if (whole && progress.ends_with("\r\n")) {
        resumed_ = progress;
        resumedPlaces_ = taken_;
    }
}

} // namespace core
