#include "candidate_list_load.h"

#include "platform/crypto.h"
#include "platform/gbk.h"

#include <algorithm>
#include <future>
#include <string_view>

namespace core {

LoadedList loadCandidateList(std::string_view bytes,
                             const std::function<void(std::size_t)>& progress) {
    // The digest of a list of millions takes as long as a good part of the load.
    auto digest = std::async(std::launch::async, [bytes] { return platform::sha256Hex(bytes); });
    LoadedList list;
    const ListForm form = candidateListForm(bytes);
    const std::string converted =
        form.fromUtf8 ? platform::gbk(bytes.substr(form.skip)) : std::string();
    list.pool.loadPool(form.fromUtf8 ? std::string_view(converted) : bytes.substr(form.skip),
                       progress);
    list.sha256 = digest.get();
    return list;
}

std::size_t expectedEntries(std::string_view bytes) {
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
}

} // namespace core
