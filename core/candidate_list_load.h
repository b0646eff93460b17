#pragma once
// The candidate list as a draw takes it: the encoding rule, the pool, and the digest of the
// file's bytes that the audit log records.
#include "core/candidate_pool.h"

#include <functional>
#include <string>
#include <string_view>

namespace core {

struct LoadedList {
    CandidatePool pool;
    std::string sha256; // of the bytes as read, in lower-case hex
};

// Loads the bytes into a pool while their digest is taken on a second thread; both only read
// them, and a list in the program's own form is not copied before the pool takes it.
LoadedList loadCandidateList(std::string_view bytes,
                             const std::function<void(std::size_t)>& progress = {});

// An upper bound of the entries the bytes hold, one per line end: the far end of a progress
// bar while they load.
std::size_t expectedEntries(std::string_view bytes);

} // namespace core
