#pragma once
// The candidate list is read and loaded on a thread of its own from the moment the program
// knows where the event lives, beside Qt's start, the building of the stage's windows and the
// reading of the settings. The start-up takes the result once it holds the list's lock, and only
// if the locked file still holds the bytes that were read; otherwise it loads through the lock
// as before.
#include "core/candidate_list_load.h"
#include "platform/exclusive_file.h"
#include "platform/huge_pages.h"

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>

namespace stage {

class ListPreload {
  public:
    explicit ListPreload(std::string path);
    ListPreload(const ListPreload&) = delete;
    ListPreload& operator=(const ListPreload&) = delete;

    // The file being loaded.
    const std::string& path() const { return path_; }
    // Entries loaded so far and the most there can be: the two ends of the splash's bar.
    std::size_t loaded() const { return loaded_; }
    std::size_t expected() const { return expected_; }
    // Waits up to `timeout` for the load to end; true once it has.
    bool waitFor(std::chrono::milliseconds timeout) const;
    // The loaded list when `locked` holds the bytes it was loaded from; nothing when the file
    // was missing or unreadable, or has changed since. Waits for the load to end.
    std::optional<core::LoadedList> take(const platform::ExclusiveFile& locked);
    // Begins comparing `locked` with the bytes read, on a thread, beside the rest of the load,
    // so that take() finds the answer ready; `locked` must outlive this preload and be the file
    // then given to take().
    void compareWith(const platform::ExclusiveFile& locked);

  private:
    void load();

    const std::string path_;
    std::atomic<std::size_t> loaded_ = 0;
    std::atomic<std::size_t> expected_ = 0;
    platform::HugePageBuffer bytes_;
    std::optional<core::LoadedList> list_;
    // Set once `bytes_` holds what was read (or the read failed).
    std::promise<void> readDone_;
    std::shared_future<void> read_;
    // Last: destroyed first, they wait for the threads that fill and read the members above.
    std::future<void> done_;
    std::future<bool> same_;
};

} // namespace stage
