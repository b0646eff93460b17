// The load of a hall checking in at once: CONNECTIONS phones on loopback, each from its own
// address (127.0.x.y) over one kept-alive connection, posting the entries of ENTRIES_FILE
// (one typed text per line) to /t/TOKEN/checkin. Every acknowledged check-in ("ok": true) is
// appended to ACK_FILE as it arrives, so that a run cut short by a kill still knows what was
// acknowledged. Prints the count and the latency's median, 99th percentile and maximum, and
// when the first request went and the last answer came (microseconds of the monotonic clock,
// the clock of the stage's frame log).
//
// Usage: checkin_client PORT TOKEN ENTRIES_FILE CONNECTIONS ACK_FILE
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Percent-encodes every byte that is not a letter or digit, so "&", "=" and spaces cannot break
// the form apart. UTF-8 text is escaped byte by byte: "张" becomes "%E5%BC%A0". The loop variable
// is unsigned because isalnum and the shift by 4 both need a non-negative value.
std::string formEscaped(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Returns a connected socket that the caller must close, or -1 when binding or connecting fails.
int connectFrom(int index, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl((127u << 24) | ((1u + index / 250) << 8) | (1u + index % 250));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Without Nagle's delay a small request leaves at once, and the latency measured is the
    // server's rather than the socket's waiting.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One response on a kept-alive connection: the headers, then Content-Length bytes.
bool readResponse(int fd, std::string& pending, std::string& body) {
    char buffer[4096];
    std::size_t end;
    // recv may return any part of the answer, so bytes are gathered in `pending` until the blank
    // line that ends the headers is there. A closed connection or an error gives false.
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return false;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string headers = pending.substr(0, end);
    // The spelling has to match exactly; an answer without this header counts as unreadable,
    // because its end could not be found.
    const auto at = headers.find("Content-Length: ");
    if (at == std::string::npos) {
        return false;
    }
    const std::size_t length = std::stoul(headers.substr(at + 16));
    // The 4 is the blank line's "\r\n\r\n". Part of the body has often arrived along with the
    // headers, so only what is still lacking is read.
    while (pending.size() < end + 4 + length) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return false;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
    }
    body = pending.substr(end + 4, length);
    // Bytes beyond this answer stay for the next call, which is why the caller keeps one `pending`
    // for the whole connection.
    pending.erase(0, end + 4 + length);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: checkin_client PORT TOKEN ENTRIES_FILE CONNECTIONS ACK_FILE\n";
        return 2;
    }
    const int port = std::stoi(argv[1]);
    const std::string path = "/t/" + std::string(argv[2]) + "/checkin";
    std::vector<std::string> entries;
    std::ifstream in(argv[3]);
    for (std::string line; std::getline(in, line);) {
        entries.push_back(line);
    }
    const int connections = std::stoi(argv[4]);
    std::FILE* acks = std::fopen(argv[5], "w");
    std::mutex ackMutex;
    // One list per thread, sized before the threads start, so each thread appends to its own
    // without a lock.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(connections));
    std::atomic<int> acknowledged{0};
    std::atomic<int> failed{0};
    // The extra place is the main thread's, which waits along with the connections and then takes
    // the starting time.
    std::barrier ready(connections + 1);
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c) {
        threads.emplace_back([&, c] {
            const int fd = connectFrom(c, port);
            // A thread whose connection failed must arrive here too, or all the others would wait
            // forever.
            ready.arrive_and_wait();
            std::string pending;
            std::string body;
            // The entries are dealt out in turn: with 3 connections, thread 1 posts entries 1, 4,
            // 7 and so on. Each connection waits for an answer before it sends the next entry.
            for (std::size_t i = static_cast<std::size_t>(c); i < entries.size();
                 i += static_cast<std::size_t>(connections)) {
                const std::string form = "who=" + formEscaped(entries[i]);
                const std::string request =
                    "POST " + path +
                    " HTTP/1.1\r\nHost: bench\r\nAccept: application/json\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                    std::to_string(form.size()) + "\r\n\r\n" + form;
                // The clock starts after the request has been built, so the latency covers
                // sending, the server's work and reading the whole answer.
                const auto start = Clock::now();
                // MSG_NOSIGNAL turns a connection closed by the server into an error return;
                // otherwise SIGPIPE would end the whole program.
                if (fd < 0 ||
                    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
                        static_cast<ssize_t>(request.size()) ||
                    !readResponse(fd, pending, body)) {
                    // The connection is given up, so this entry and the rest of the thread's share
                    // count as failed, rounded up: with 10 entries and 4 connections, failing at
                    // entry 5 gives (10 - 5 + 3) / 4 = 2, entries 5 and 9.
                    failed += static_cast<int>((entries.size() - i + connections - 1) /
                                               static_cast<std::size_t>(connections));
                    break;
                }
                // Any complete answer is timed, including one that does not acknowledge the
                // check-in.
                latencies[static_cast<std::size_t>(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (body.find("\"ok\": true") != std::string::npos) {
                    ++acknowledged;
                    // The lock keeps each line and its flush together. Flushing hands the line to
                    // the system at once, so it survives a kill of this process.
                    std::lock_guard lock(ackMutex);
                    std::fprintf(acks, "%s\n", entries[i].c_str());
                    std::fflush(acks);
                } else {
                    ++failed;
                }
            }
            if (fd >= 0) {
                ::close(fd);
            }
        });
    }
    ready.arrive_and_wait();
    const auto begun = Clock::now();
    for (auto& t : threads) {
        t.join();
    }
    // Taken after every thread has been joined, so it also covers the closing of the connections.
    const auto ended = Clock::now();
    const double seconds = std::chrono::duration<double>(ended - begun).count();
    std::fclose(acks);
    std::vector<double> all;
    for (const auto& l : latencies) {
        all.insert(all.end(), l.begin(), l.end());
    }
    std::sort(all.begin(), all.end());
    // Reads a quantile from the sorted latencies by truncating the position: of 150 values, 0.5
    // takes index 75 and 0.99 takes index 148. The min keeps a q of 1 inside the list, and an
    // empty list gives 0.
    auto at = [&all](double q) {
        return all.empty()
                   ? 0.0
                   : all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))];
    };
    std::printf("acknowledged %d, failed %d, %.2f s, median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                acknowledged.load(), failed.load(), seconds, at(0.5), at(0.99),
                all.empty() ? 0.0 : all.back());
    using std::chrono::microseconds;
    std::printf("load from %lld to %lld us\n",
                static_cast<long long>(
                    std::chrono::duration_cast<microseconds>(begun.time_since_epoch()).count()),
                static_cast<long long>(
                    std::chrono::duration_cast<microseconds>(ended.time_since_epoch()).count()));
    return 0;
}
