#pragma once
// The ordered list of entries that can still be drawn, indexed from 0 in the candidate list's
// order. Entries are GBK byte strings. Built for lists of millions: the text lives in one
// buffer, and a Fenwick tree over the removals gives index lookups and removals from the
// middle in logarithmic time without moving entries.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class CandidatePool {
  public:
    // Empties the pool and fills it from the candidate list's bytes: lines end with LF (a CR
    // before it is dropped), the last line needs no end, blank lines (only half-width and
    // full-width spaces) are skipped, a NUL or Ctrl-Z byte ends the list, and a GBK trail byte
    // is never taken for a line end. `progress` is called with the number of entries loaded
    // now and then, so that the screen stays responsive during a long load.
    void loadPool(std::string_view listBytes,
                  const std::function<void(std::size_t)>& progress = {});

    std::size_t count() const { return alive_; }
    std::string_view at(std::size_t index) const;
    void removeAt(std::size_t index);
    // Removes the first entry equal to `text` byte for byte; false when there is none.
    bool removeFirst(std::string_view text);
    void clear();

  private:
    std::size_t slotOf(std::size_t index) const;

    std::string text_;
    std::vector<std::uint32_t> begin_;  // per slot: offset of the entry in text_
    std::vector<std::uint32_t> length_; // per slot: byte length
    std::vector<std::int32_t> tree_;    // Fenwick tree of live slots (1-based)
    std::vector<bool> removed_;
    std::size_t alive_ = 0;
    std::size_t highBit_ = 0;
};

// On resume: each CR LF line of the saved progress removes the first equal entry; with
// repeats allowed the pool stays whole.
void removeDrawn(CandidatePool& pool, std::string_view progress, bool allowRepeats);

// The candidate list in the program's GBK form: a file that is entirely valid UTF-8 and holds
// non-ASCII bytes (with or without a byte-order mark) is converted; anything else is GBK
// already and is returned unchanged.
std::string candidateListAsGbk(std::string bytes);

} // namespace core
