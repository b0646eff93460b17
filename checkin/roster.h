#pragma once
// The participants who may check in, and who has. Entries are UTF-8, in the list's order;
// duplicates are separate entries, as in the draw.
//
// Typed text finds an entry when, trimmed, it equals the entry, or when every one of its
// space-separated parts is one of the entry's parts (工号 alone, 姓名 alone, or both, in any
// order). An entry that equals the text wins over entries that only contain its parts, so that
// a participant listed by name alone can always check in.
//
// Lookups go through two indexes (the trimmed entry, and each of its parts, to the entries
// that hold them), so that a check-in costs the same on a list of ten or of ten thousand.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace checkin {

// Spaces (ASCII and the ideographic U+3000), tabs and line breaks cut off both ends.
std::string trimmed(std::string_view text);

struct Match {
    enum class Kind { Found, Several, None } kind = Kind::None;
    std::size_t index = 0;            // the entry, when Found
    std::vector<std::size_t> several; // the entries, in the list's order, when Several
};

class Roster {
  public:
    Roster() = default;
    explicit Roster(std::vector<std::string> entries);

    Match find(std::string_view typed) const;

    // The entries that count: all but those taken back.
    std::size_t size() const { return entries_.size() - withdrawnCount_; }
    const std::string& entry(std::size_t index) const { return entries_[index]; }

    // The time of the entry's check-in, when it has checked in.
    const std::optional<std::string>& checkedInAt(std::size_t index) const { return times_[index]; }
    void markCheckedIn(std::size_t index, std::string time);
    void unmark(std::size_t index);
    // Marks the first entry with this exact text that is not checked in yet (a record line
    // read back at start); false when none is left.
    bool markFirstUnchecked(std::string_view entry, std::string time);
    // Adds an entry (open registration) and returns its index.
    std::size_t add(std::string entry);
    // Takes back an added entry whose registration could not be saved: it is found no more and
    // counts no more. Its index stays, so that other indexes keep their entries.
    void withdraw(std::size_t index);
    // Whether a part of the text is a part of an entry: registered, the text would make that
    // entry's own typed parts find two entries.
    bool sharesAPart(std::string_view text) const;

    std::size_t checkedInCount() const { return checkedIn_; }
    // The checked-in entries in the list's order.
    std::vector<std::string> checkedInEntries() const;

  private:
    void index(std::size_t entry);

    std::vector<std::string> entries_;
    std::vector<std::vector<std::string>> parts_;
    std::unordered_map<std::string, std::vector<std::size_t>> byWhole_;
    std::unordered_map<std::string, std::vector<std::size_t>> byPart_;
    std::vector<std::optional<std::string>> times_;
    std::vector<bool> withdrawn_;
    std::size_t withdrawnCount_ = 0;
    std::size_t checkedIn_ = 0;
};

} // namespace checkin
