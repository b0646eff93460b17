/*
 * Serves the check-in page, the check-in itself and the winners page over HTTP with libmicrohttpd,
 * one thread per connection. The library calls handle several times for a request: first with the
 * headers, where refusals and plain pages are answered, then with pieces of the body, and last
 * with no data, when the check-in goes to the desk. RequestState carries the body between these
 * calls and is freed in completed. Answers leave through send, which adds the common headers. The
 * connection threads share the limiter, the deadlines and the winners, the last under a mutex.
 */
#include "checkin_server.h"

#include "form_decoding.h"
#include "platform/crypto.h"
#include "platform/gbk.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>

namespace checkin {
namespace {

// Room for a thousand phones beside the connections 64 addresses may hold at most (1,024):
// a few laptops on the hall's network cannot fill it, even before their requests time out.
constexpr unsigned kConnections = 2000;
constexpr unsigned kConnectionsPerAddress = 16;
constexpr std::size_t kConnectionMemory = 32 * 1024; // headers and body of one request
constexpr unsigned kIdleSeconds = 10;                // nothing received for this long: closed
// Covers the request as a whole. The idle limit starts again whenever something arrives, so a
// client sending a byte every nine seconds would not meet it.
constexpr auto kRequestTime = std::chrono::seconds(20);
// 64 characters of four UTF-8 bytes, each byte escaped as three, make 768 bytes, so the cap leaves
// ample room.
constexpr std::size_t kBodyCap = 2048; // a form with one field of at most 64 characters
constexpr std::size_t kStackSize = 256 * 1024;
constexpr double kBurst = 30;
constexpr double kRefillPerSecond = 2;

// The phone's mark: 128 random bits as 32 hexadecimal digits, kept a week (longer than any
// event day, restarts of the stage included).
constexpr const char* kDeviceCookie = "qv_device";
constexpr std::size_t kMarkBytes = 16;
// Seven days of 86,400 seconds, kept as text because it is joined into the cookie header.
constexpr const char* kMarkLifetime = "604800";

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json; charset=utf-8";
// Pages have to be self-contained: styles and scripts stand inline, and an image, font or script
// from a URL would be blocked by the browser.
constexpr const char* kPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
    "connect-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

// What one request carries between the library's calls.
struct RequestState {
    std::string body;
    // Remembered instead of answered at once, because the library takes no answer while the body
    // is still arriving.
    bool tooLarge = false;
};

// The library wants a plain function, so the server comes back as the pointer start passed along
// with it.
MHD_Result trampoline(void* self, MHD_Connection* connection, const char* url, const char* method,
                      const char*, const char* uploadData, std::size_t* uploadSize, void** state) {
    return static_cast<CheckInServer*>(self)->handle(connection, url, method, uploadData,
                                                     uploadSize, state) == MHD_YES
               ? MHD_YES
               : MHD_NO;
}

// A kept-alive connection's next request has the whole time limit again.
void completed(void* deadlines, MHD_Connection* connection, void** state,
               MHD_RequestTerminationCode) {
    static_cast<RequestDeadlines*>(deadlines)->answered(connection);
    // The state may still be null when a request ends before handle has seen it; deleting null
    // does nothing.
    delete static_cast<RequestState*>(*state);
    *state = nullptr;
}

void connectionNotice(void* deadlines, MHD_Connection* connection, void**,
                      MHD_ConnectionNotificationCode code) {
    auto* watch = static_cast<RequestDeadlines*>(deadlines);
    if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
        watch->closed(connection);
        return;
    }
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info != nullptr) {
        watch->opened(connection, info->connect_fd);
    }
}

// The path is decoded by our own decoder: a malformed escape leaves it as it was, and such a
// path matches no page.
std::size_t unescape(void*, MHD_Connection*, char* text) {
    const std::size_t length = std::strlen(text);
    if (const auto decoded = percentDecoded(std::string_view(text, length), true)) {
        // Decoding in place works because unescaping does not lengthen the text: "%41" shrinks
        // from three bytes to one, which leaves room for the terminator.
        std::memcpy(text, decoded->data(), decoded->size());
        text[decoded->size()] = '\0';
        return decoded->size();
    }
    return length;
}

std::string clientAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (info == nullptr || info->client_addr == nullptr) {
        return {};
    }
    char text[INET6_ADDRSTRLEN] = {};
    // The daemon is started without the IPv6 flag, so clients come by IPv4. Any other family would
    // give an empty address, shared by all such clients.
    if (info->client_addr->sa_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(info->client_addr);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    }
    return text;
}

std::string header(MHD_Connection* connection, const char* name) {
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return value == nullptr ? std::string() : std::string(value);
}

// Exactly the form newDeviceMark makes, so an accepted mark holds no tab, line end or semicolon.
bool isDeviceMark(std::string_view text) {
    return text.size() == 2 * kMarkBytes && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string newDeviceMark() {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string mark;
    for (const char byte : platform::randomBytes(kMarkBytes)) {
        const auto bits = static_cast<unsigned char>(byte);
        mark += kDigits[bits >> 4];
        mark += kDigits[bits & 0xf];
    }
    return mark;
}

// The mark the phone's cookie holds, or nothing when it holds none of ours (a value made up
// elsewhere is not taken: the phone gets a mark of ours instead).
std::optional<std::string> cookieMark(MHD_Connection* connection) {
    const char* value = MHD_lookup_connection_value(connection, MHD_COOKIE_KIND, kDeviceCookie);
    if (value == nullptr || !isDeviceMark(value)) {
        return std::nullopt;
    }
    return std::string(value);
}

} // namespace

// The desk is borrowed and must outlive the server. Null means that check-in is over and the
// winners page alone is served.
CheckInServer::CheckInServer(std::string token, CheckInDesk* desk)
    : token_(std::move(token)), desk_(desk), limiter_(kBurst, kRefillPerSecond) {}

CheckInServer::~CheckInServer() {
    // The daemon's threads hold a pointer to this object, so they must end before its members go.
    stop();
}

bool CheckInServer::start(std::uint16_t port) {
    stop();
    // Must exist before the daemon starts, since the callbacks receive its address and may run at
    // once.
    deadlines_.emplace(kRequestTime);
    // With a thread for each connection, a check-in waiting for its record to sync holds up no
    // other phone. Port 0 lets the system choose one, which port() then reports.
    daemon_ = MHD_start_daemon(
        MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL_INTERNAL_THREAD, port, nullptr, nullptr,
        &trampoline, this, MHD_OPTION_CONNECTION_LIMIT, kConnections,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, kConnectionsPerAddress,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_CONNECTION_TIMEOUT,
        kIdleSeconds, MHD_OPTION_THREAD_STACK_SIZE, kStackSize, MHD_OPTION_NOTIFY_COMPLETED,
        &completed, &*deadlines_, MHD_OPTION_NOTIFY_CONNECTION, &connectionNotice, &*deadlines_,
        MHD_OPTION_UNESCAPE_CALLBACK, &unescape, nullptr, MHD_OPTION_LISTENING_ADDRESS_REUSE, 1U,
        MHD_OPTION_END);
    if (daemon_ == nullptr) {
        deadlines_.reset();
    }
    return daemon_ != nullptr;
}

std::uint16_t CheckInServer::port() const {
    const MHD_DaemonInfo* info =
        daemon_ == nullptr ? nullptr : MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    return info == nullptr ? 0 : info->port;
}

void CheckInServer::stop() {
    if (daemon_ != nullptr) {
        // Returns once the connection threads have ended. The deadlines may go only after that, as
        // the closing callbacks still use them.
        MHD_stop_daemon(daemon_);
        daemon_ = nullptr;
    }
    deadlines_.reset();
}

// May be called while pages are being served; a page already being built keeps the copy it took.
void CheckInServer::setWinners(std::vector<LevelWinners> levels) {
    std::lock_guard lock(winnersMutex_);
    winners_ = std::move(levels);
}

int CheckInServer::send(MHD_Connection* connection, const Reply& reply) {
    deadlines_->received(connection);
    // The body is copied because replies are often temporaries, and the library sends after handle
    // has returned.
    MHD_Response* response = MHD_create_response_from_buffer(
        reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) {
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType);
    // Answers can hold a person's entry or a new mark, so no cache may keep them for another
    // reader.
    MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    MHD_add_response_header(response, "Referrer-Policy", "no-referrer");
    MHD_add_response_header(response, "Content-Security-Policy", kPolicy);
    // Set only for a phone that brought no valid mark, so the week runs from the first visit and
    // later ones do not extend it. The path confines the cookie to this token's pages.
    if (!reply.newMark.empty()) {
        const std::string cookie = std::string(kDeviceCookie) + "=" + reply.newMark + "; Path=/t/" +
                                   token_ +
                                   "/; HttpOnly; SameSite=Strict; Max-Age=" + kMarkLifetime;
        MHD_add_response_header(response, MHD_HTTP_HEADER_SET_COOKIE, cookie.c_str());
    }
    if (!reply.location.empty()) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_LOCATION, reply.location.c_str());
    }
    const MHD_Result queued = MHD_queue_response(connection, reply.status, response);
    // Gives up our own reference; the queued answer keeps the response alive until it is sent.
    MHD_destroy_response(response);
    return queued;
}

int CheckInServer::handle(MHD_Connection* connection, const char* url, const char* method,
                          const char* uploadData, std::size_t* uploadSize, void** state) {
    auto* request = static_cast<RequestState*>(*state);
    if (request == nullptr) {
        // The request's headers are in: everything that can be refused now is.
        *state = new RequestState;
        const std::string address = clientAddress(connection);
        // Asked before the path is looked at, so requests with a wrong token count as well. Later
        // calls for the same request skip this branch, so each request counts once.
        if (!limiter_.allow(address)) {
            return send(connection, {429, errorPage("请求太频繁，请稍后再试"), kHtml});
        }
        const Route route = routeOf(url, token_);
        const std::string_view verb = method;
        const bool read = verb == MHD_HTTP_METHOD_GET || verb == MHD_HTTP_METHOD_HEAD;
        if (route == Route::Page && desk_ == nullptr && read) {
            // Check-in is over and only the winners page runs: the code people scanned for
            // check-in leads there.
            Reply over{303, errorPage("签到已结束"), kHtml};
            over.location = "/t/" + token_ + "/winners";
            return send(connection, over);
        }
        // Without a desk, the winners page is what remains: reading the check-in page was
        // redirected above, and anything else but the winners gets 404.
        if (route == Route::Unknown || (route != Route::Winners && desk_ == nullptr)) {
            return send(connection, {404, errorPage("页面不存在"), kHtml});
        }
        // The check-in route takes POST alone, the other routes GET or HEAD; past this point the
        // method needs no further look.
        if (route == Route::CheckIn ? verb != MHD_HTTP_METHOD_POST : !read) {
            return send(connection, {405, errorPage("不支持的请求"), kHtml});
        }
        if (route == Route::Page) {
            Reply page{200, checkInPage(std::nullopt), kHtml};
            // The mark goes out with the page, so that the check-in sent from it normally brings
            // the mark along.
            if (!cookieMark(connection)) {
                page.newMark = newDeviceMark();
            }
            return send(connection, page);
        }
        if (route == Route::Winners) {
            return send(connection, winners(connection));
        }
        const std::string length = header(connection, MHD_HTTP_HEADER_CONTENT_LENGTH);
        std::size_t declared = 0;
        const auto [end, error] =
            std::from_chars(length.data(), length.data() + length.size(), declared);
        // 2048 passes and 2049 is refused before any body is read. A request without a declared
        // length, such as a chunked one, goes on and is capped while its pieces arrive.
        if (!length.empty() && (error != std::errc() || declared > kBodyCap)) {
            return send(connection, {413, errorPage("内容太长"), kHtml});
        }
        // Yes without a queued answer tells the library to go on and deliver the body.
        return MHD_YES;
    }
    if (*uploadSize > 0) {
        // With 2,000 bytes held, a piece of 100 is dropped and the flag set. Dropped pieces are
        // still reported as consumed, or the library would offer them again.
        if (request->body.size() + *uploadSize > kBodyCap) {
            request->tooLarge = true;
        } else {
            request->body.append(uploadData, *uploadSize);
        }
        *uploadSize = 0;
        return MHD_YES;
    }
    if (request->tooLarge) {
        return send(connection, {413, errorPage("内容太长"), kHtml});
    }
    // In whole: the wait for the record's sync is not the client's slowness.
    deadlines_->received(connection);
    const std::optional<std::string> mark = cookieMark(connection);
    // A new mark serves both the desk and the cookie, so this check-in is already noted under the
    // mark the phone brings next time.
    Device device{mark ? *mark : newDeviceMark(), clientAddress(connection)};
    Reply reply = checkIn(connection, request->body, device);
    if (!mark) {
        reply.newMark = device.mark;
    }
    return send(connection, reply);
}

// The Accept header picks the form of the answer: JSON when it is asked for, otherwise the whole
// page, which works without a script.
CheckInServer::Reply CheckInServer::checkIn(MHD_Connection* connection, const std::string& body,
                                            const Device& device) {
    const bool json =
        header(connection, MHD_HTTP_HEADER_ACCEPT).find("application/json") != std::string::npos;
    const FormField who = formField(body, "who");
    Answer answer;
    unsigned status = 200;
    // A form without a readable name does not reach the desk, so it does not count as a miss for
    // the phone.
    if (!who.wellFormed || !who.value) {
        answer = {false, {}, "没有收到姓名，请再试一次"};
        status = 400;
    } else {
        // Here desk_ is not null, because handle answers 404 to check-ins without one. A refusal
        // by the desk still has status 200; the answer itself tells the outcome.
        answer = desk_->checkIn(*who.value, How::Phone, device);
    }
    return json ? Reply{status, answerJson(answer), kJson}
                : Reply{status, checkInPage(answer), kHtml};
}

CheckInServer::Reply CheckInServer::winners(MHD_Connection* connection) {
    std::vector<LevelWinners> levels;
    {
        // Held just for the copy, so that searching and building the page do not keep setWinners
        // waiting.
        std::lock_guard lock(winnersMutex_);
        levels = winners_;
    }
    std::optional<WinnersLookup> lookup;
    const char* typed = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "q");
    // Without a question, or with one that is not UTF-8, the lookup stays empty and the page is
    // built from the winners alone.
    if (typed != nullptr && platform::isUtf8(typed)) {
        lookup = lookUpWinner(levels, typed);
    }
    return {200, winnersPage(levels, lookup), kHtml};
}

} // namespace checkin
