#pragma once
// Requests per address: a bucket of `burst` requests per address that refills at `perSecond`,
// so that one device (or one flooding script) cannot crowd out the hall. Thread-safe.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace checkin {

class AddressLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    AddressLimiter(double burst, double perSecond) : burst_(burst), perSecond_(perSecond) {}

    // True when the address may make one more request now (and counts it).
    bool allow(const std::string& address, Clock::time_point now = Clock::now());

  private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };

    std::mutex mutex_;
    double burst_;
    double perSecond_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace checkin
