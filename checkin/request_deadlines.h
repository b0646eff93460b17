#pragma once
// The time limit on a whole request, headers and body alike. The HTTP library only closes a
// connection that stays idle, so a client sending one byte every few seconds could hold it for
// ever; here each connection gets a deadline when it opens and again after each answer, the
// deadline is lifted once its request is in, and a thread of its own shuts down the sockets
// whose deadline passed. Thread-safe.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace checkin {

class RequestDeadlines {
  public:
    using Clock = std::chrono::steady_clock;

    explicit RequestDeadlines(Clock::duration limit);
    ~RequestDeadlines();
    RequestDeadlines(const RequestDeadlines&) = delete;
    RequestDeadlines& operator=(const RequestDeadlines&) = delete;

    // `connection` is the library's handle, used only as a key.
    void opened(const void* connection, int socket);
    void received(const void* connection);
    void answered(const void* connection);
    // Must come before the socket is closed: its number is then free for another connection.
    void closed(const void* connection);

  private:
    struct Watched {
        int socket;
        std::optional<Clock::time_point> deadline;
    };
    void arm(const void* connection);
    void cutOffLateOnes();

    const Clock::duration limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::unordered_map<const void*, Watched> watched_;
    std::thread reaper_;
};

} // namespace checkin
