#pragma once
// The check-in itself, shared by the phones' server threads and the operator's console: finds
// the typed entry, records it durably and gives the answer the person sees. Thread-safe.
//
// An answer never names anybody but the entry found for the typed text.
#include "checkin_record.h"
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
    std::string entry;   // the entry found, empty when none
    std::string message; // what the person reads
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

class CheckInDesk {
  public:
    // `now` gives the record's time, e.g. "2026-12-15T19:05:07+08:00".
    CheckInDesk(Roster roster, CheckInLog& log, bool openRegistration,
                std::function<std::string()> now);

    // Takes back the check-ins of an earlier record (a restart during check-in).
    void restore(const std::vector<RecordedCheckIn>& recorded);

    // `device` names the phone for the one-registration-per-phone rule; the desk passes none.
    Answer checkIn(std::string_view typed, How how, const Device& device = {});

    WallStatus status() const;
    std::vector<std::string> checkedInEntries() const;

  private:
    void noteLatest(const std::string& entry);

    mutable std::mutex mutex_;
    Roster roster_;
    CheckInLog& log_;
    bool openRegistration_;
    std::function<std::string()> now_;
    std::map<std::string, std::size_t, std::less<>> registeredBy_;
    std::deque<std::string> latest_;
    std::uint64_t version_ = 0;
};

} // namespace checkin
