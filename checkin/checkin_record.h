#pragma once
// 签到记录.txt: one UTF-8 line per check-in, "time<TAB>entry<TAB>手机|现场". A check-in is
// answered only once its line is on the disk; lines that arrive while a sync runs are written
// and synced together with the next one (a group commit), so that many phones at once cost
// few syncs.
#include "platform/append_file.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace checkin {

enum class How { Phone, Desk };
std::string_view howWord(How how); // 手机 or 现场

struct RecordedCheckIn {
    std::string time;
    std::string entry;
    How how = How::Phone;
};

// One line, with a line end. Tabs and line breaks inside the entry become spaces, so that the
// line keeps its three fields.
std::string recordLine(const RecordedCheckIn& checkIn);
// Every whole, well-formed line; a line cut short by a power cut (no line end) or of another
// form is skipped.
std::vector<RecordedCheckIn> parseRecord(std::string_view bytes);

class CheckInLog {
  public:
    explicit CheckInLog(platform::AppendFile file) : file_(std::move(file)) {}

    // Appends the line and returns once it is durable; false when it could not be written or
    // synced. Safe to call from many threads.
    bool write(const std::string& line);

    // How many syncs ran, for the load figures.
    std::uint64_t syncCount() const;

  private:
    platform::AppendFile file_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::string pending_;
    std::uint64_t pendingBatch_ = 1; // the batch that lines queued now belong to
    std::uint64_t finishedBatch_ = 0;
    std::vector<std::uint64_t> failedBatches_;
    bool afterFailure_ = false;
    bool writing_ = false;
    std::uint64_t syncs_ = 0;
};

} // namespace checkin
