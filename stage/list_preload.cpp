/*
 * Reads and parses a list on one thread and lets a second compare a locked file with the bytes
 * read. The constructor starts load(); compareWith() waits only for the read to end, take() for
 * the whole load.
 */
#include "list_preload.h"

#include "platform/files.h"

#include <utility>

namespace stage {

ListPreload::ListPreload(std::string path) : path_(std::move(path)), read_(readDone_.get_future()) {
    done_ = std::async(std::launch::async, [this] { load(); });
}

void ListPreload::load() {
    std::optional<platform::HugePageBuffer> bytes = platform::readLargeFile(path_);
    if (bytes) {
        bytes_ = std::move(*bytes);
    }
    // Set even when the read failed: the thread of compareWith() waits on read_ and would
    // otherwise never wake.
    readDone_.set_value();
    if (!bytes) {
        return;
    }
    expected_ = core::expectedEntries(bytes_.view());
    list_ =
        core::loadCandidateList(bytes_.view(), [this](std::size_t loaded) { loaded_ = loaded; });
    // Ends on the expected maximum, so the bar fills even when fewer entries were loaded.
    loaded_ = expected_.load();
}

bool ListPreload::waitFor(std::chrono::milliseconds timeout) const {
    return done_.wait_for(timeout) == std::future_status::ready;
}

void ListPreload::compareWith(const platform::ExclusiveFile& locked) {
    same_ = std::async(std::launch::async, [this, &locked] {
        read_.wait();
        return locked.holds(bytes_.view());
    });
}

std::optional<core::LoadedList> ListPreload::take(const platform::ExclusiveFile& locked) {
    done_.wait();
    const bool same = list_ && (same_.valid() ? same_.get() : locked.holds(bytes_.view()));
    std::optional<core::LoadedList> list = std::exchange(list_, std::nullopt);
    bytes_ = platform::HugePageBuffer();
    return same ? std::move(list) : std::nullopt;
}

} // namespace stage
