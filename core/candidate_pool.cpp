#include "candidate_pool.h"

#include "platform/gbk.h"
#include "platform/huge_pages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace core {
namespace {

constexpr std::size_t kProgressStep = 65536;

// Blank: nothing but half-width spaces and full-width spaces (A1 A1).
bool isBlankLine(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
        } else if (line[i] == '\xA1' && i + 1 < line.size() && line[i + 1] == '\xA1') {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

// What the load needs to know before it allocates: where the list ends (a NUL or Ctrl-Z byte
// ends it; the text before it still counts as a last line) and how many line ends, and CR LF
// pairs among them, lie before that. With these the entries' text and offsets are allocated
// once at their final size, and a few million entries are never copied to a larger buffer.
struct ListShape {
    std::size_t end = 0;
    std::size_t lineFeeds = 0;
    std::size_t crLineFeeds = 0;
};

bool endsTheList(unsigned char byte) {
    return byte == 0 || byte == 0x1A;
}

// Counted in runs of a fixed length with byte-sized counters (224: below 256, a multiple of
// the vector width), loops that the compiler turns into vector instructions even at -O2, as it
// does not for loops of a varying length: a fraction of the cost of the line-by-line pass.
constexpr std::size_t kRun = 224;

struct RunCounts {
    unsigned char stops = 0;
    unsigned char lineFeeds = 0;
    unsigned char pairs = 0;
};

// `b[-1]`, the byte before the run, belongs to the list: a CR LF across the boundary counts.
RunCounts countRun(const unsigned char* b) {
    RunCounts counts;
    for (std::size_t j = 0; j < kRun; ++j) {
        counts.stops |= static_cast<unsigned char>(endsTheList(b[j]));
    }
    for (std::size_t j = 0; j < kRun; ++j) {
        counts.lineFeeds += b[j] == '\n';
    }
    for (std::size_t j = 0; j < kRun; ++j) {
        counts.pairs += (b[j - 1] == '\r') & (b[j] == '\n');
    }
    return counts;
}

ListShape shapeOf(std::string_view bytes) {
    ListShape shape;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t pos = 0;
    // Whole runs from the second byte on, until a run holds the end of the list.
    if (size > 0 && !endsTheList(data[0])) {
        shape.lineFeeds += data[0] == '\n';
        pos = 1;
        while (size - pos >= kRun) {
            const RunCounts counts = countRun(data + pos);
            if (counts.stops != 0) {
                break;
            }
            shape.lineFeeds += counts.lineFeeds;
            shape.crLineFeeds += counts.pairs;
            pos += kRun;
        }
    }
    // The rest byte by byte, up to the end or the first NUL or Ctrl-Z.
    for (; pos < size && !endsTheList(data[pos]); ++pos) {
        shape.lineFeeds += data[pos] == '\n';
        shape.crLineFeeds += pos > 0 && data[pos - 1] == '\r' && data[pos] == '\n';
    }
    shape.end = pos;
    return shape;
}

// The position of the set bit of the given rank (0 = lowest) in a word that has more set bits
// than that: halves narrowed by population count, then the last byte bit by bit.
unsigned nthSetBit(std::uint64_t word, unsigned rank) {
    unsigned shift = 0;
    for (unsigned width = 32; width >= 8; width /= 2) {
        const auto below = static_cast<unsigned>(
            std::popcount((word >> shift) & ((std::uint64_t{1} << width) - 1)));
        if (rank >= below) {
            rank -= below;
            shift += width;
        }
    }
    std::uint64_t rest = word >> shift;
    for (; rank > 0; --rank) {
        rest &= rest - 1;
    }
    return shift + static_cast<unsigned>(std::countr_zero(rest));
}

} // namespace

// Gives the memory back too: a reload then allocates its buffers at their exact sizes.
void CandidatePool::clear() {
    *this = CandidatePool();
}

// Lines are split at LF by a plain byte scan. This never splits a GBK character: trail bytes
// lie in 0x40..0xFE, so LF, CR, NUL and Ctrl-Z are never the second byte of a character. A
// lead byte directly before LF is a malformed character; the LF still ends the line and the
// lone byte stays in the entry.
void CandidatePool::loadPool(std::string_view listBytes,
                             const std::function<void(std::size_t)>& progress) {
    clear();
    const ListShape shape = shapeOf(listBytes);
    const std::string_view bytes = listBytes.substr(0, shape.end);
    // Exact sizes when no line is blank (the last line may lack its line end).
    const bool endless = !bytes.empty() && bytes.back() != '\n';
    start_.reserve(shape.lineFeeds + (endless ? 1 : 0) + 1);
    text_.reserve(bytes.size() - shape.lineFeeds - shape.crLineFeeds);
    platform::preferHugePages(start_.data(), start_.capacity() * sizeof(std::uint32_t));
    platform::preferHugePages(text_.data(), text_.capacity());
    const char* pos = bytes.data();
    const char* const end = pos + bytes.size();
    while (pos < end) {
        const auto* lineFeed =
            static_cast<const char*>(std::memchr(pos, '\n', static_cast<std::size_t>(end - pos)));
        const char* lineEnd = lineFeed ? lineFeed : end;
        if (lineFeed && lineEnd > pos && lineEnd[-1] == '\r') {
            --lineEnd;
        }
        const std::string_view line(pos, static_cast<std::size_t>(lineEnd - pos));
        pos = lineFeed ? lineFeed + 1 : end;
        if (isBlankLine(line)) {
            continue;
        }
        // Offsets are 32-bit and the tree counts in 32 bits; a list beyond that is cut there.
        if (text_.size() + line.size() > std::numeric_limits<std::uint32_t>::max() ||
            start_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            break;
        }
        start_.push_back(static_cast<std::uint32_t>(text_.size()));
        text_.append(line);
        if (progress && start_.size() % kProgressStep == 0) {
            progress(start_.size());
        }
    }
    const std::size_t slots = start_.size();
    start_.push_back(static_cast<std::uint32_t>(text_.size()));
    // Blank lines leave room unused. Giving it back copies everything, so only when it is
    // much.
    if (start_.capacity() - start_.size() > start_.size() / 16) {
        start_.shrink_to_fit();
    }
    if (text_.capacity() - text_.size() > text_.size() / 16) {
        text_.shrink_to_fit();
    }

    const std::size_t blocks = (slots + kBlock - 1) / kBlock;
    live_.assign(blocks, ~std::uint64_t{0});
    if (slots % kBlock != 0) {
        live_.back() = (std::uint64_t{1} << (slots % kBlock)) - 1;
    }
    // Linear-time Fenwick construction from the blocks' live counts.
    tree_.assign(blocks + 1, 0);
    for (std::size_t i = 1; i <= blocks; ++i) {
        tree_[i] += std::popcount(live_[i - 1]);
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= blocks) {
            tree_[parent] += tree_[i];
        }
    }
    alive_ = slots;
    highBit_ = blocks == 0 ? 0 : std::bit_floor(blocks);
    if (progress) {
        progress(alive_);
    }
}

std::string_view CandidatePool::textOf(std::size_t slot) const {
    return std::string_view(text_).substr(start_[slot], start_[slot + 1] - start_[slot]);
}

// The slot holding the index-th live entry. The descent finds the longest run of whole blocks
// holding at most `index` live entries; the entry is then the live slot of the next block
// whose rank there is what the run left over.
std::size_t CandidatePool::slotOf(std::size_t index) const {
    std::size_t block = 0;
    std::size_t remaining = index;
    const std::size_t blocks = live_.size();
    for (std::size_t step = highBit_; step > 0; step /= 2) {
        const std::size_t probe = block + step;
        if (probe <= blocks && static_cast<std::size_t>(tree_[probe]) <= remaining) {
            block = probe;
            remaining -= static_cast<std::size_t>(tree_[probe]);
        }
    }
    return block * kBlock + nthSetBit(live_[block], static_cast<unsigned>(remaining));
}

std::string_view CandidatePool::at(std::size_t index) const {
    if (index >= alive_) {
        return {};
    }
    return textOf(slotOf(index));
}

void CandidatePool::removeSlot(std::size_t slot) {
    live_[slot / kBlock] &= ~(std::uint64_t{1} << (slot % kBlock));
    for (std::size_t i = slot / kBlock + 1; i < tree_.size(); i += i & (~i + 1)) {
        --tree_[i];
    }
    --alive_;
}

std::size_t CandidatePool::removeAt(std::size_t index) {
    if (index >= alive_) {
        return start_.size();
    }
    const std::size_t slot = slotOf(index);
    removeSlot(slot);
    return slot;
}

void CandidatePool::restore(std::size_t listPlace) {
    if (listPlace + 1 >= start_.size()) {
        return; // not a place in the list (start_ holds one offset more than there are places)
    }
    std::uint64_t& block = live_[listPlace / kBlock];
    const std::uint64_t bit = std::uint64_t{1} << (listPlace % kBlock);
    if ((block & bit) != 0) {
        return;
    }
    block |= bit;
    for (std::size_t i = listPlace / kBlock + 1; i < tree_.size(); i += i & (~i + 1)) {
        ++tree_[i];
    }
    ++alive_;
}

bool CandidatePool::removeFirst(std::string_view text) {
    for (std::size_t block = 0; block < live_.size(); ++block) {
        for (std::uint64_t live = live_[block]; live != 0; live &= live - 1) {
            const std::size_t slot =
                block * kBlock + static_cast<std::size_t>(std::countr_zero(live));
            if (textOf(slot) == text) {
                removeSlot(slot);
                return true;
            }
        }
    }
    return false;
}

// Line by line, each progress line removes the first remaining equal entry, so a text listed n
// times removes the first n entries equal to it, and different texts never meet. One walk of
// the pool in order with a count per text gives the same pool as the line-by-line rule without
// a scan per line. A bit per hash value keeps most entries away from the map.
void removeDrawn(CandidatePool& pool, std::string_view progress, bool allowRepeats) {
    if (allowRepeats || progress.empty() || pool.count() == 0) {
        return;
    }
    std::unordered_map<std::string_view, std::size_t> wanted;
    std::size_t pending = 0;
    std::size_t pos = 0;
    while (pos < progress.size()) {
        std::size_t end = progress.find("\r\n", pos);
        if (end == std::string_view::npos) {
            end = progress.size();
        }
        ++wanted[progress.substr(pos, end - pos)];
        ++pending;
        pos = end + 2;
    }

    const std::hash<std::string_view> hash;
    const std::size_t filterMask = std::bit_ceil(wanted.size() * 64) - 1;
    std::vector<std::uint64_t> filter(filterMask / 64 + 1);
    for (const auto& [text, times] : wanted) {
        const std::size_t bit = hash(text) & filterMask;
        filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }

    for (std::size_t block = 0; block < pool.live_.size(); ++block) {
        for (std::uint64_t live = pool.live_[block]; live != 0; live &= live - 1) {
            const std::size_t slot =
                block * CandidatePool::kBlock + static_cast<std::size_t>(std::countr_zero(live));
            const std::string_view text = pool.textOf(slot);
            const std::size_t bit = hash(text) & filterMask;
            if ((filter[bit / 64] >> (bit % 64) & 1) == 0) {
                continue;
            }
            const auto found = wanted.find(text);
            if (found == wanted.end() || found->second == 0) {
                continue;
            }
            --found->second;
            pool.removeSlot(slot);
            if (--pending == 0) {
                return;
            }
        }
    }
}

namespace {

// Eight bytes at a time and without an early exit, so that the compiler vectorizes it: a list
// of millions of numbers is checked in a few milliseconds.
bool isAscii(std::string_view bytes) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        high |= word;
    }
    for (; i < bytes.size(); ++i) {
        high |= static_cast<unsigned char>(bytes[i]);
    }
    return (high & 0x8080808080808080u) == 0;
}

// Short GBK lists are often valid UTF-8 by chance (陆露 is C2 BD C2 B6), so being valid UTF-8
// is not enough without a byte-order mark. GBK forms a three-byte UTF-8 sequence only when a
// character with lead E0-EF and trail 80-BF is followed by one whose lead is 80-BF, and the
// rest must still line up; among 300,000 random lists of one to five GBK names of two or three
// characters, those that were valid UTF-8 held at most three such sequences. Chinese in UTF-8
// is nothing but such sequences, so four of them (two names of two characters) settle it.
constexpr std::size_t kUtf8LongSequencesNeeded = 4;

} // namespace

ListForm candidateListForm(std::string_view bytes) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    const bool hasBom = bytes.starts_with(bom);
    const std::size_t skip = hasBom ? bom.size() : 0;
    const std::string_view body = bytes.substr(skip);
    if (isAscii(body)) {
        return {skip, false};
    }
    if (!platform::isUtf8(body)) {
        return {0, false};
    }
    // In valid UTF-8 every byte from E0 up leads a sequence of three or four bytes.
    const auto longSequences = static_cast<std::size_t>(std::count_if(
        body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE0; }));
    if (!hasBom && longSequences < kUtf8LongSequencesNeeded) {
        return {0, false};
    }
    return {skip, true};
}

std::string candidateListAsGbk(std::string bytes) {
    const ListForm form = candidateListForm(bytes);
    if (form.fromUtf8) {
        return platform::gbk(std::string_view(bytes).substr(form.skip));
    }
    // In place: a list of millions of numbers is not copied.
    bytes.erase(0, form.skip);
    return bytes;
}

} // namespace core
