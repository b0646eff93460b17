#pragma once
// The ordered list of entries that can still be drawn, indexed from 0 in the candidate list's
// order. Entries are GBK byte strings. Built for lists of millions in little more memory than
// the list itself: the entries' text lies back to back in one buffer, each slot keeps only its
// start offset, a 64-bit mask per block of 64 slots marks the live ones, and a Fenwick tree of
// live counts per block finds the index-th live entry and removes from the middle in
// logarithmic time without moving anything.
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
    // Returns the entry's place in the list, by which `restore` puts it back.
    std::size_t removeAt(std::size_t index);
    // Puts a removed entry back at its place in the list. Removals undone newest first leave
    // the pool exactly as it was before them.
    void restore(std::size_t listPlace);
    // Removes the first entry equal to `text` byte for byte; false when there is none.
    bool removeFirst(std::string_view text);
    // The list's places, removed or not, for a caller that keeps its own index of the entries.
    std::size_t places() const { return start_.empty() ? 0 : start_.size() - 1; }
    std::string_view entryAtPlace(std::size_t listPlace) const { return textOf(listPlace); }
    bool liveAtPlace(std::size_t listPlace) const {
        return (live_[listPlace / kBlock] >> (listPlace % kBlock) & 1) != 0;
    }
    // Removes the live entry at this place in the list.
    void removePlace(std::size_t listPlace) { removeSlot(listPlace); }
    void clear();

  private:
    static constexpr std::size_t kBlock = 64;

    friend void removeDrawn(CandidatePool& pool, std::string_view progress, bool allowRepeats);

    std::size_t slotOf(std::size_t index) const;
    std::string_view textOf(std::size_t slot) const;
    void removeSlot(std::size_t slot);

    std::string text_;                 // every entry's bytes, back to back, no line ends
    std::vector<std::uint32_t> start_; // per slot: offset in text_; one more marks the end
    std::vector<std::uint64_t> live_;  // per block of 64 slots: bit k set while slot k is live
    std::vector<std::int32_t> tree_;   // Fenwick tree of live counts per block (1-based)
    std::size_t alive_ = 0;
    std::size_t highBit_ = 0; // the highest power of two not above the number of blocks
};

// On resume: each CR LF line of the saved progress removes the first equal entry; with
// repeats allowed the pool stays whole.
void removeDrawn(CandidatePool& pool, std::string_view progress, bool allowRepeats);

// The candidate list in the program's GBK form. A file that is entirely valid UTF-8 after a
// byte-order mark, or valid UTF-8 without one that holds at least four characters of three or
// four bytes (too many for GBK to form by chance), is converted; an ASCII file loses its mark;
// anything else, a short ambiguous list included, is GBK already and is returned unchanged.
std::string candidateListAsGbk(std::string bytes);

// The same rule, told without touching the bytes: how many leading bytes to drop (a byte-order
// mark) and whether the rest is UTF-8 to convert. For a caller that keeps reading the bytes
// as they are (their digest) while the pool loads from them.
struct ListForm {
    std::size_t skip = 0;
    bool fromUtf8 = false;
};
ListForm candidateListForm(std::string_view bytes);

} // namespace core
