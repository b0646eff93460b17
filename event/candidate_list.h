#pragma once
// The candidate list of a run directory as every front end takes it: opened under its lock,
// read, loaded into the pool, and the load recorded in the audit log. A list that another
// process holds leaves the pool empty; the first Start then says there is no data.
#include "core/candidate_list_load.h"
#include "event/record_files.h"
#include "platform/exclusive_file.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace event {

// The message (and its title) when the run directory has no list, in UTF-8.
std::string missingListMessage();
inline constexpr std::string_view kMissingListTitle = "抽奖号码库文件不存在";

// Entries loaded so far and the most there can be.
using LoadProgress = std::function<void(std::size_t loaded, std::size_t expected)>;

// The list read through its lock and loaded; nothing when it cannot be read.
std::optional<core::LoadedList> loadLockedList(const platform::ExclusiveFile& list,
                                               const LoadProgress& progress = {});

// The loaded list becomes the pool, and the audit log records which list it was.
void takeList(core::LoadedList list, core::CandidatePool& pool, event::RecordFiles& records);

// Opens the list at `path` under its lock and takes it into `pool`. The lock, held for as
// long as the pool stands for the file; nothing when another process holds the list.
std::optional<platform::ExclusiveFile>
lockAndLoadList(const std::string& path, core::CandidatePool& pool, event::RecordFiles& records);

} // namespace event
