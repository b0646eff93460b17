#pragma once
// The check-in pages over HTTP, on libmicrohttpd: one thread per connection (a check-in waits
// for its line to be on the disk, and the waits of many phones share one sync).
//
// Limits, built into the library or checked before anything is read: connections in all and
// per address, memory per connection, an idle timeout while headers or body arrive, a body
// size cap, and requests per address; and our own time limit on a whole request, headers and
// body alike (request_deadlines.h). Only the paths under /t/TOKEN/ answer; nothing is ever
// served from the disk.
//
// Each phone gets a random mark of its own in a cookie on its first visit (or first check-in)
// and is named to the desk by that mark and its address; what a phone may do is the desk's.
#include "address_limiter.h"
#include "checkin_desk.h"
#include "request_deadlines.h"
#include "web_pages.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

namespace checkin {

class CheckInServer {
  public:
    // `desk` may be null: then only the winners page answers (check-in is over).
    CheckInServer(std::string token, CheckInDesk* desk);
    ~CheckInServer();
    CheckInServer(const CheckInServer&) = delete;
    CheckInServer& operator=(const CheckInServer&) = delete;

    // Listens on every IPv4 address at `port` (0: any free port); false when the port cannot
    // be had.
    bool start(std::uint16_t port);
    std::uint16_t port() const;
    void stop();
    bool running() const { return daemon_ != nullptr; }

    void setWinners(std::vector<LevelWinners> levels);

    // The libmicrohttpd callback; public only for the C trampoline.
    int handle(MHD_Connection* connection, const char* url, const char* method,
               const char* uploadData, std::size_t* uploadSize, void** state);

  private:
    struct Reply {
        unsigned status;
        std::string body;
        const char* contentType;
        std::string newMark = {};  // a device mark given to the phone in a cookie
        std::string location = {}; // where a redirect leads
    };
    int send(MHD_Connection* connection, const Reply& reply);
    Reply checkIn(MHD_Connection* connection, const std::string& body, const Device& device);
    Reply winners(MHD_Connection* connection);

    std::string token_;
    CheckInDesk* desk_;
    std::optional<RequestDeadlines> deadlines_; // while running; outlives the daemon's threads
    MHD_Daemon* daemon_ = nullptr;
    AddressLimiter limiter_;
    std::mutex winnersMutex_;
    std::vector<LevelWinners> winners_;
};

} // namespace checkin
