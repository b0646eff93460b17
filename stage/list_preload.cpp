#include "list_preload.h"

#include "platform/files.h"

#include <utility>

namespace stage {

ListPreload::ListPreload(std::string path) : path_(std::move(path)) {
    done_ = std::async(std::launch::async, [this] { load(); });
}

void ListPreload::load() {
    std::optional<platform::HugePageBuffer> bytes = platform::readLargeFile(path_);
    if (!bytes) {
        return;
    }
    bytes_ = std::move(*bytes);
    expected_ = core::expectedEntries(bytes_.view());
    list_ =
        core::loadCandidateList(bytes_.view(), [this](std::size_t loaded) { loaded_ = loaded; });
    loaded_ = expected_.load();
}

bool ListPreload::waitFor(std::chrono::milliseconds timeout) const {
    return done_.wait_for(timeout) == std::future_status::ready;
}

std::optional<core::LoadedList> ListPreload::take(const platform::ExclusiveFile& locked) {
    done_.wait();
    std::optional<core::LoadedList> list = std::exchange(list_, std::nullopt);
    const bool same = list && locked.holds(bytes_.view());
    bytes_ = platform::HugePageBuffer();
    return same ? std::move(list) : std::nullopt;
}

} // namespace stage
