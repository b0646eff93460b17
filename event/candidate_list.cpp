/*
 * Replaces the pool with the contents of a list file. The bytes come through the lock that is
 * already held, are parsed by core, and the pool is swapped in before its count goes into the log
 * with the list's hash.
 */
#include "event/candidate_list.h"

#include "settings/file_names.h"

namespace event {

std::string missingListMessage() {
    return "抽奖号码库文件不存在！请不要修改 " + std::string(settings::files::candidateList) +
           " 的文件名";
}

std::optional<core::LoadedList> loadLockedList(const platform::ExclusiveFile& list,
                                               const LoadProgress& progress) {
    const std::optional<std::string> bytes = list.readAll();
    if (!bytes) {
        return std::nullopt;
    }
    if (!progress) {
        return core::loadCandidateList(*bytes);
    }
    const std::size_t expected = core::expectedEntries(*bytes);
    return core::loadCandidateList(
        *bytes, [&progress, expected](std::size_t loaded) { progress(loaded, expected); });
}

void takeList(core::LoadedList list, core::CandidatePool& pool, event::RecordFiles& records) {
    pool = std::move(list.pool);
    records.recordListLoaded(list.sha256, pool.count());
}

std::optional<platform::ExclusiveFile>
lockAndLoadList(const std::string& path, core::CandidatePool& pool, event::RecordFiles& records) {
    std::optional<platform::ExclusiveFile> lock = platform::ExclusiveFile::open(path);
    if (lock) {
        // A locked list that cannot be read leaves the pool and the log untouched, yet the lock is
        // still returned: a held lock does not prove that a list was loaded.
        if (std::optional<core::LoadedList> list = loadLockedList(*lock)) {
            takeList(std::move(*list), pool, records);
        }
    }
    return lock;
}

} // namespace event
