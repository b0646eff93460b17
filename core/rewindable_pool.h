#pragma once
// The candidate pool as a replay of a whole evening uses it: loaded once, brought back to the
// whole list at every start, and a resume's saved progress taken out, each in time that grows
// with what is taken out rather than with the list. Removals are kept and undone newest first;
// the progress is looked up in an index from an entry's text to its places in the list, built
// the first time a resume has anything to take out, and only the lines that the last resume
// did not have are looked up.
#include "core/candidate_pool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class RewindablePool {
  public:
    RewindablePool() = default;
    explicit RewindablePool(CandidatePool pool) : pool_(std::move(pool)) {}

    std::size_t count() const { return pool_.count(); }
    std::string_view at(std::size_t index) const { return pool_.at(index); }
    void removeAt(std::size_t index);
    // Every entry of the list live again, in its order.
    void rewind();
    // The pool that removeDrawn leaves: each CR LF line of the progress takes out the first
    // equal live entry; with repeats allowed the pool stays whole.
    void removeDrawn(std::string_view progress, bool allowRepeats);

  private:
    void buildIndex();
    void takeOut(std::string_view lines);

    CandidatePool pool_;
    std::vector<std::size_t> taken_; // list places removed since the whole list, oldest first
    // The list's places chained by a hash of their entry, each chain in list order: head_ holds
    // a chain's first place, next_ the place after each. Empty until a resume needs them.
    std::vector<std::uint32_t> head_;
    std::unique_ptr<std::uint32_t[]> next_; // every place is written, so never cleared first
    // The last progress taken out of the whole list (empty, or ending with CR LF) and the
    // places it took out.
    std::string resumed_;
    std::vector<std::size_t> resumedPlaces_;
};

} // namespace core
