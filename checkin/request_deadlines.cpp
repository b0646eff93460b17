/*
 * Shuts down sockets whose deadline has passed, from one thread that sleeps until the earliest
 * deadline. The callers and that thread share watched_ and stopping_ under mutex_: opened and
 * answered set a deadline, received lifts it, and closed removes the entry. The destructor sets
 * stopping_, wakes the thread and joins it.
 */
#include "request_deadlines.h"

#include "platform/socket_shutdown.h"

#include <algorithm>

namespace checkin {

// reaper_ is the last member declared, so the mutex, the condition variable and the map exist
// before the thread uses them.
RequestDeadlines::RequestDeadlines(Clock::duration limit)
    : limit_(limit), reaper_([this] { cutOffLateOnes(); }) {}

RequestDeadlines::~RequestDeadlines() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    reaper_.join();
}

void RequestDeadlines::opened(const void* connection, int socket) {
    {
        std::lock_guard lock(mutex_);
        watched_[connection] = {socket, Clock::now() + limit_};
    }
    wake_.notify_one();
}

void RequestDeadlines::received(const void* connection) {
    std::lock_guard lock(mutex_);
    if (const auto it = watched_.find(connection); it != watched_.end()) {
        // No wake is needed: at worst the thread wakes at the old deadline, finds it gone and
        // sleeps again.
        it->second.deadline.reset();
    }
}

void RequestDeadlines::answered(const void* connection) {
    arm(connection);
}

void RequestDeadlines::closed(const void* connection) {
    std::lock_guard lock(mutex_);
    watched_.erase(connection);
}

void RequestDeadlines::arm(const void* connection) {
    {
        std::lock_guard lock(mutex_);
        const auto it = watched_.find(connection);
        if (it == watched_.end()) {
            return;
        }
        it->second.deadline = Clock::now() + limit_;
    }
    wake_.notify_one();
}

void RequestDeadlines::cutOffLateOnes() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> next;
        for (auto& [connection, watched] : watched_) {
            if (!watched.deadline) {
                continue;
            }
            if (*watched.deadline <= now) {
                // Under the lock: closed() waits, so the socket is still this connection's.
                platform::shutDownSocket(watched.socket);
                // The entry stays until closed(); without a deadline, later passes do not shut the
                // same socket down again.
                watched.deadline.reset();
            } else {
                next = next ? std::min(*next, *watched.deadline) : *watched.deadline;
            }
        }
        if (next) {
            wake_.wait_until(lock, *next);
        } else {
            wake_.wait(lock);
        }
    }
}

} // namespace checkin
