#pragma once
// A raw HTTP exchange over loopback, from a chosen source address (127.0.0.0/8 is all
// loopback), so that tests can be several devices or a badly behaved one.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

class RawConnection {
  public:
    RawConnection(std::uint16_t port, const char* source = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &from.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        timeval timeout{30, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // Everything until the server closes (or the receive timeout).
    std::string receiveAll() {
        std::string out;
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }

    // One whole response on a kept-alive connection (its headers, then Content-Length bytes);
    // what arrived when the connection closed first.
    std::string receiveOne() {
        std::string out;
        char buffer[4096];
        std::size_t end;
        while ((end = out.find("\r\n\r\n")) == std::string::npos ||
               out.size() < end + 4 + lengthOf(out)) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }
    // Whether the server closes the connection within `wait` (sending nothing meanwhile).
    bool closesWithin(std::chrono::milliseconds wait) {
        pollfd ready{fd_, POLLIN, 0};
        char byte;
        return ::poll(&ready, 1, static_cast<int>(wait.count())) == 1 &&
               ::recv(fd_, &byte, 1, MSG_PEEK) <= 0;
    }

    // Sends the bytes one at a time, each after waiting up to `pace` for the server to close
    // the connection; whatever the server sends meanwhile is kept in `received`. How many bytes
    // went out before the close, or nothing when all went out and the connection stayed open.
    std::optional<std::size_t> trickleUntilClosed(std::string_view bytes,
                                                  std::chrono::milliseconds pace,
                                                  std::string& received) {
        for (std::size_t sent = 0; sent < bytes.size(); ++sent) {
            if (::send(fd_, bytes.data() + sent, 1, MSG_NOSIGNAL) != 1) {
                return sent;
            }
            pollfd wait{fd_, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(pace.count())) == 1) {
                char buffer[4096];
                const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    return sent + 1;
                }
                received.append(buffer, static_cast<std::size_t>(n));
            }
        }
        return std::nullopt;
    }

  private:
    static std::size_t lengthOf(const std::string& headers) {
        const auto at = headers.find("\r\nContent-Length: ");
        return at == std::string::npos ? 0 : std::stoul(headers.substr(at + 18));
    }

    int fd_ = -1;
    bool connected_ = false;
};

inline std::string roundTrip(std::uint16_t port, std::string_view request,
                             const char* source = "127.0.0.1") {
    RawConnection connection(port, source);
    connection.send(request);
    return connection.receiveAll();
}

inline int statusOf(const std::string& response) {
    return response.size() > 12 ? std::stoi(response.substr(9, 3)) : 0;
}

inline std::string bodyOf(const std::string& response) {
    const auto end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

inline std::string get(std::string_view path) {
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
}

// The request without its "Connection: close".
inline std::string keptAlive(std::string request) {
    const std::string_view close = "Connection: close\r\n";
    return request.erase(request.find(close), close.size());
}

// The request with one more header line, e.g. "Cookie: a=b".
inline std::string withHeader(std::string request, std::string_view line) {
    return request.insert(request.find("\r\n") + 2, std::string(line) + "\r\n");
}

// The value a response sets for the cookie `name`, with its attributes; empty when none.
inline std::string cookieSet(const std::string& response, std::string_view name) {
    const std::string start = "\r\nSet-Cookie: " + std::string(name) + "=";
    const auto at = response.find(start);
    if (at == std::string::npos || at > response.find("\r\n\r\n")) {
        return {};
    }
    const auto from = at + start.size();
    return response.substr(from, response.find("\r\n", from) - from);
}

inline std::string post(std::string_view path, std::string_view body, bool json) {
    return "POST " + std::string(path) +
           " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: "
           "application/x-www-form-urlencoded\r\n" +
           (json ? "Accept: application/json\r\n" : "") +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

} // namespace testing_support
