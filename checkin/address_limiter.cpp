#include "address_limiter.h"

#include <algorithm>

namespace checkin {
namespace {

// Past this many addresses, the buckets that have refilled are dropped: they hold nothing a
// new bucket would not.
constexpr std::size_t kPruneAbove = 4096;

} // namespace

bool AddressLimiter::allow(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto refilled = [this, now](const Bucket& b) {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        return std::min(burst_, b.tokens + std::max(0.0, seconds) * perSecond_);
    };
    if (buckets_.size() > kPruneAbove) {
        std::erase_if(buckets_, [&](const auto& item) { return refilled(item.second) >= burst_; });
    }
    auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& bucket = it->second;
    bucket.tokens = refilled(bucket);
    bucket.at = now;
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

} // namespace checkin
