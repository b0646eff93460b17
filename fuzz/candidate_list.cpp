// The candidate list from arbitrary bytes: at most one entry per line, and no entry is blank.
#include "core/candidate_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Blank: nothing but half-width spaces and full-width spaces (A1 A1).
bool isBlank(std::string_view entry) {
    std::size_t i = 0;
    while (i < entry.size()) {
        if (entry[i] == ' ') {
            ++i;
        } else if (entry.substr(i, 2) == "\xA1\xA1") {
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string list =
        core::candidateListAsGbk(std::string(reinterpret_cast<const char*>(data), size));
    core::CandidatePool pool;
    pool.loadPool(list);
    const auto lines = static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n')) + 1;
    if (pool.count() > lines) {
        std::abort();
    }
    for (std::size_t i = 0; i < pool.count(); ++i) {
        if (isBlank(pool.at(i))) {
            std::abort();
        }
    }
    // Removing from the middle keeps the count right.
    if (pool.count() > 0) {
        const std::size_t before = pool.count();
        pool.removeAt(before / 2);
        if (pool.count() != before - 1) {
            std::abort();
        }
    }
    return 0;
}
