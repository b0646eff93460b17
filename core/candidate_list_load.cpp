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
    // Counted in runs with a byte-sized counter, which the compiler turns into vector code; a
    // plain count goes byte by byte, and on a list of tens of megabytes that is felt at start.
    constexpr std::size_t kRun = 240;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t lineFeeds = 0;
    std::size_t pos = 0;
    for (; bytes.size() - pos >= kRun; pos += kRun) {
        unsigned char run = 0;
        for (std::size_t j = 0; j < kRun; ++j) {
            run += static_cast<unsigned char>(data[pos + j] == '\n');
        }
        lineFeeds += run;
    }
    for (; pos < bytes.size(); ++pos) {
        lineFeeds += data[pos] == '\n';
    }
    return lineFeeds + 1;
}

} // namespace core
