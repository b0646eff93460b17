#include "candidate_pool.h"

#include "platform/gbk.h"

#include <algorithm>
#include <cstring>
#include <limits>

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

// A NUL or Ctrl-Z byte ends the list: the text before it still counts as a last line.
std::string_view upToTerminator(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t end = bytes.size();
    if (const void* nul = std::memchr(data, '\0', end)) {
        end = static_cast<std::size_t>(static_cast<const char*>(nul) - data);
    }
    if (const void* eof = std::memchr(data, '\x1A', end)) {
        end = static_cast<std::size_t>(static_cast<const char*>(eof) - data);
    }
    return bytes.substr(0, end);
}

} // namespace

void CandidatePool::clear() {
    text_.clear();
    begin_.clear();
    length_.clear();
    tree_.clear();
    removed_.clear();
    alive_ = 0;
    highBit_ = 0;
}

// Lines are split at LF by a plain byte scan. This never splits a GBK character: trail bytes
// lie in 0x40..0xFE, so LF, CR, NUL and Ctrl-Z are never the second byte of a character. A
// lead byte directly before LF is a malformed character; the LF still ends the line and the
// lone byte stays in the entry.
void CandidatePool::loadPool(std::string_view listBytes,
                             const std::function<void(std::size_t)>& progress) {
    clear();
    const std::string_view bytes = upToTerminator(listBytes);
    text_.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        } else if (end > pos && bytes[end - 1] == '\r') {
            --end;
        }
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = next;
        if (isBlankLine(line)) {
            continue;
        }
        // Offsets are 32-bit and the tree counts in 32 bits; a list beyond that is cut there.
        if (text_.size() + line.size() > std::numeric_limits<std::uint32_t>::max() ||
            begin_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            break;
        }
        begin_.push_back(static_cast<std::uint32_t>(text_.size()));
        length_.push_back(static_cast<std::uint32_t>(line.size()));
        text_.append(line);
        if (progress && begin_.size() % kProgressStep == 0) {
            progress(begin_.size());
        }
    }

    const std::size_t slots = begin_.size();
    removed_.assign(slots, false);
    // Linear-time Fenwick construction: every slot starts alive (1).
    tree_.assign(slots + 1, 1);
    tree_[0] = 0;
    for (std::size_t i = 1; i <= slots; ++i) {
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= slots) {
            tree_[parent] += tree_[i];
        }
    }
    alive_ = slots;
    highBit_ = 1;
    while (highBit_ * 2 <= slots) {
        highBit_ *= 2;
    }
    if (progress) {
        progress(alive_);
    }
}

// The slot holding the index-th live entry. The descent finds the longest prefix of slots with
// fewer than index + 1 live ones; the slot right after it (0-based: its length) is the one.
std::size_t CandidatePool::slotOf(std::size_t index) const {
    std::size_t position = 0;
    std::int64_t remaining = static_cast<std::int64_t>(index) + 1;
    const std::size_t slots = begin_.size();
    for (std::size_t step = highBit_; step > 0; step /= 2) {
        const std::size_t probe = position + step;
        if (probe <= slots && tree_[probe] < remaining) {
            position = probe;
            remaining -= tree_[probe];
        }
    }
    return position;
}

std::string_view CandidatePool::at(std::size_t index) const {
    if (index >= alive_) {
        return {};
    }
    const std::size_t slot = slotOf(index);
    return std::string_view(text_).substr(begin_[slot], length_[slot]);
}

void CandidatePool::removeAt(std::size_t index) {
    if (index >= alive_) {
        return;
    }
    const std::size_t slot = slotOf(index);
    removed_[slot] = true;
    for (std::size_t i = slot + 1; i < tree_.size(); i += i & (~i + 1)) {
        --tree_[i];
    }
    --alive_;
}

bool CandidatePool::removeFirst(std::string_view text) {
    std::size_t index = 0;
    for (std::size_t slot = 0; slot < begin_.size(); ++slot) {
        if (removed_[slot]) {
            continue;
        }
        if (std::string_view(text_).substr(begin_[slot], length_[slot]) == text) {
            removeAt(index);
            return true;
        }
        ++index;
    }
    return false;
}

void removeDrawn(CandidatePool& pool, std::string_view progress, bool allowRepeats) {
    if (allowRepeats) {
        return;
    }
    std::size_t pos = 0;
    while (pos < progress.size()) {
        std::size_t end = progress.find("\r\n", pos);
        if (end == std::string_view::npos) {
            end = progress.size();
        }
        pool.removeFirst(progress.substr(pos, end - pos));
        pos = end + 2;
    }
}

std::string candidateListAsGbk(std::string bytes) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    const bool hasBom = bytes.starts_with(bom);
    const std::string_view body = std::string_view(bytes).substr(hasBom ? bom.size() : 0);
    if (!platform::isUtf8(body)) {
        return bytes;
    }
    const bool ascii = std::all_of(body.begin(), body.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        return std::string(body);
    }
    return platform::gbk(body);
}

} // namespace core
