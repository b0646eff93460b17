#pragma once
// The candidate list is read and loaded on a thread of its own from the moment the stage is
// created, beside the building of its windows and the reading of the settings. The start-up
// takes the result once it holds the list's lock, and only if the locked file still holds the
// bytes that were read; otherwise it loads through the lock as before.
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

    // Entries loaded so far and the most there can be: the two ends of the splash's bar.
    std::size_t loaded() const { return loaded_; }
    std::size_t expected() const { return expected_; }
    // Waits up to `timeout` for the load to end; true once it has.
    bool waitFor(std::chrono::milliseconds timeout) const;
    // The loaded list when `locked` holds the bytes it was loaded from; nothing when the file
    // was missing or unreadable, or has changed since. Waits for the load to end.
    std::optional<core::LoadedList> take(const platform::ExclusiveFile& locked);

  private:
    void load();

    const std::string path_;
    std::atomic<std::size_t> loaded_ = 0;
    std::atomic<std::size_t> expected_ = 0;
    platform::HugePageBuffer bytes_;
    std::optional<core::LoadedList> list_;
    // Last: destroyed first, it waits for the thread that fills the members above.
    std::future<void> done_;
};

} // namespace stage
