/*
 * Formats check-ins as record lines, parses them back after a restart, and appends lines durably
 * for many threads at once. In CheckInLog, each caller adds its line to a shared pending text and
 * remembers the batch number; one of the callers then writes and syncs the whole batch while the
 * others wait for that number to finish.
 */
#include "checkin_record.h"

#include <algorithm>

namespace checkin {
namespace {

constexpr std::string_view kPhone = "手机";
constexpr std::string_view kDesk = "现场";

} // namespace

std::string_view howWord(How how) {
    return how == How::Phone ? kPhone : kDesk;
}

// Only the entry is cleaned. The time must be non-empty and free of tabs and line ends, or
// parseRecord will not read the line back.
std::string recordLine(const RecordedCheckIn& checkIn) {
    std::string entry = checkIn.entry;
    std::replace_if(
        entry.begin(), entry.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; },
        ' ');
    std::string line = checkIn.time;
    line += '\t';
    line += entry;
    line += '\t';
    line += howWord(checkIn.how);
    line += '\n';
    return line;
}

std::vector<RecordedCheckIn> parseRecord(std::string_view bytes) {
    std::vector<RecordedCheckIn> out;
    while (true) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            break;
        }
        const std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        const std::size_t first = line.find('\t');
        // Without a first tab the second is npos as well, so the check below covers both.
        const std::size_t second =
            first == std::string_view::npos ? first : line.find('\t', first + 1);
        if (second == std::string_view::npos || first == 0 || second == first + 1) {
            continue;
        }
        // Everything after the second tab, so a fourth field or a stray carriage return makes the
        // word unknown and the line is skipped.
        const std::string_view how = line.substr(second + 1);
        if (how != kPhone && how != kDesk) {
            continue;
        }
        out.push_back({std::string(line.substr(0, first)),
                       std::string(line.substr(first + 1, second - first - 1)),
                       how == kPhone ? How::Phone : How::Desk});
    }
    return out;
}

bool CheckInLog::write(const std::string& line) {
    std::unique_lock lock(mutex_);
    pending_ += line;
    const std::uint64_t mine = pendingBatch_;
    // One writer at a time; whoever finds nobody writing writes everything queued so far.
    while (finishedBatch_ < mine) {
        if (!writing_) {
            writing_ = true;
            // After a failed write the file may end in part of a line: a line end closes it,
            // so that the next line stays whole.
            std::string batch = afterFailure_ ? "\n" + pending_ : std::move(pending_);
            pending_.clear();
            // Raised before the lock is released, so lines queued during the sync join the next
            // batch. If B and C arrive while A syncs batch 1, both get batch 2 and share one sync.
            const std::uint64_t number = pendingBatch_++;
            lock.unlock();
            const bool ok = file_.append(batch) && file_.sync();
            lock.lock();
            ++syncs_;
            afterFailure_ = !ok;
            if (!ok) {
                failedBatches_.push_back(number);
            }
            // Set after a failure too; otherwise the batch's waiters would loop for good.
            finishedBatch_ = number;
            writing_ = false;
            done_.notify_all();
        } else {
            done_.wait(lock);
        }
    }
    // Failed numbers are kept because a waiter may wake after later batches have finished.
    return std::find(failedBatches_.begin(), failedBatches_.end(), mine) == failedBatches_.end();
}

std::uint64_t CheckInLog::syncCount() const {
    std::lock_guard lock(mutex_);
    return syncs_;
}

} // namespace checkin
