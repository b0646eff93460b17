#pragma once
// The check-in itself, shared by the phones' server threads and the operator's console: finds
// the typed entry, records it durably and gives the answer the person sees. Thread-safe.
//
// An answer to a phone never names anybody but the entry found for the typed text, and shows
// it as the stage would (masked when the stage masks). A phone is known by its mark and by its
// address, each on its own, so that clearing its cookies changes nothing: it checks in one
// person (一机一人), registers one name, and after five misses gets one try per ten seconds.
// The desk (the operator's console) is bound by none of this: it does the exceptions, and sees
// the entries whole.
#include "checkin_record.h"
#include "phone_record.h"
#include "roster.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace checkin {

struct Answer {
    bool ok = false;     // checked in now or before
    std::string entry;   // the entry found as the reader may see it, empty when none
    std::string message; // what the person reads
    // At the desk, when a name finds several entries: the entries, whole, to pick from. Given
    // a default, so that the answers without any may leave it out.
    std::vector<std::string> candidates = {};
};

// The phone a check-in comes from: the mark the pages gave it (a cookie) and its address.
// The desk's own check-ins come from none.
struct Device {
    std::string mark;
    std::string address;
};

// What the wall shows.
struct WallStatus {
    std::size_t checkedIn = 0;
    std::size_t total = 0;
    std::vector<std::string> latest; // newest first
    std::uint64_t version = 0;       // grows with every check-in
};

// Open registration (events without a list): the problem with a typed name, or nothing when
// it may be taken (at most 32 characters, none a control character, every one representable
// in GB18030).
std::optional<std::string> registrationProblem(std::string_view trimmedText);

// Marks on the roster the check-ins of a record (one line per listed entry; a line of an
// entry that is not listed is added when registration is open, otherwise left out).
void restoreCheckIns(Roster& roster, const std::vector<RecordedCheckIn>& recorded,
                     bool openRegistration);

// What the event asks of phones.
struct DeskRules {
    bool openRegistration = false; // 开放登记: names not on the list are taken
    bool onePhoneOnePerson = true; // 一机一人
    bool slowAfterMisses = true;   // after five misses, one try per ten seconds
};

struct DeskClock {
    std::function<std::string()> timestamp; // the record's time, e.g. "2026-12-15T19:05:07+08:00"
    std::function<std::int64_t()> monotonicMs; // for the pause after misses
};

// An entry as the stage shows it.
using ShownEntry = std::function<std::string(const std::string&)>;

class CheckInDesk {
  public:
    // Each phone check-in is written to `phones` (签到设备.txt) before `log` (签到记录.txt).
    CheckInDesk(Roster roster, CheckInLog& log, CheckInLog& phones, DeskRules rules,
                DeskClock clock);

    // Takes back the check-ins of an earlier record (a restart during check-in), and what the
    // phones did then.
    void restore(const std::vector<RecordedCheckIn>& recorded,
                 const std::vector<PhoneCheckIn>& phones = {});

    // How the answers to phones show an entry from now on (the stage's masking).
    void setShownEntry(ShownEntry shown);

    // `device` names the phone; the desk passes none.
    Answer checkIn(std::string_view typed, How how, const Device& device = {});

    WallStatus status() const;
    std::vector<std::string> checkedInEntries() const;
    // How often a phone's text found nobody, or several, for the console.
    std::uint64_t phoneMisses() const;

  private:
    struct Misses {
        int count = 0;
        std::int64_t lastMs = 0;
    };

    Answer severalAnswer(std::string_view text, const std::vector<std::size_t>& found,
                         How how) const;
    // The entry a phone (any of its keys) checked in before, if any.
    const std::string* personOf(const std::vector<std::string>& keys) const;
    bool registered(const std::vector<std::string>& keys) const;
    bool paused(const std::vector<std::string>& keys) const;
    void noteMiss(const std::vector<std::string>& keys);
    void noteLatest(const std::string& entry);

    mutable std::mutex mutex_;
    Roster roster_;
    const std::size_t listed_; // the entries of the list; those after are registrations
    CheckInLog& log_;
    CheckInLog& phones_;
    DeskRules rules_;
    DeskClock clock_;
    ShownEntry shown_;
    // Keyed by "mark:…" and "address:…".
    std::map<std::string, std::string, std::less<>> personBy_;
    std::map<std::string, std::size_t, std::less<>> registeredBy_;
    std::map<std::string, Misses, std::less<>> missesBy_;
    std::uint64_t phoneMisses_ = 0;
    std::deque<std::string> latest_;
    std::uint64_t version_ = 0;
};

} // namespace checkin
