/*
 * Runs the check-in server on a loopback port and talks to it over real sockets, comparing the
 * HTTP answers with what reached the record file. Requests pass from the server to the desk and
 * from there to the logs, so a refused request must leave both the record and the desk's count
 * unchanged. Many tests use a 127.0.0.x address of their own, because request and connection
 * limits are kept per address. Others cover slow senders, the winners page, a server without a
 * desk, and the rule of one person per phone.
 */
#include "checkin/checkin_server.h"

#include "checkin/phone_record.h"

#include "http_client.h"
#include "platform/files.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

namespace {

using namespace testing_support;

const std::string kToken = "00112233445566778899aabbccddeeff";
// The pages lie below the token; a path with a different token is answered like an unknown one.
const std::string kBase = "/t/" + kToken + "/";

class CheckInServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto file = platform::AppendFile::open(path);
        auto phonesFile = platform::AppendFile::open(dir.file("签到设备.txt"));
        ASSERT_TRUE(file && phonesFile);
        log.emplace(std::move(*file));
        phones.emplace(std::move(*phonesFile));
        // These tests check in several entries from one address: no limit to one person.
        desk.emplace(checkin::Roster({"1001 张三", "1002 李四", "1003 <b>王五</b>",
                                      "1004 <script>x", "1005 &#21333;"}),
                     *log, *phones, checkin::DeskRules{false, false, false},
                     checkin::DeskClock{[] { return std::string("2026-12-15T19:05:07+08:00"); },
                                        [] { return std::int64_t(0); }});
        // The server gets a pointer to the desk, and the desk works on the two logs, so they are
        // built in this order.
        server.emplace(kToken, &*desk);
        // Port 0 lets the system pick a free port, which port() then tells; test runs side by side
        // do not collide.
        ASSERT_TRUE(server->start(0));
        port = server->port();
        ASSERT_NE(port, 0);
    }
    // Counts the lines on disk and not the desk's memory, so a check-in that was answered but not
    // written would show.
    std::size_t recorded() const {
        return checkin::parseRecord(platform::readFile(path).value_or("")).size();
    }

    TempDir dir;
    std::string path = dir.file("签到记录.txt");
    std::optional<checkin::CheckInLog> log;
    std::optional<checkin::CheckInLog> phones;
    std::optional<checkin::CheckInDesk> desk;
    // Declared after what it depends on: members are destroyed in reverse order, so the server
    // goes first, then the desk it points to, then the logs.
    std::optional<checkin::CheckInServer> server;
    std::uint16_t port = 0;
};

TEST_F(CheckInServerTest, ThePageIsAPlainFormWithNothingFromOutside) {
    const std::string response = roundTrip(port, get(kBase));
    EXPECT_EQ(statusOf(response), 200);
    const std::string body = bodyOf(response);
    EXPECT_NE(body.find("<form id=\"form\" method=\"post\" action=\"checkin\""), std::string::npos);
    EXPECT_NE(body.find("name=\"who\""), std::string::npos);
    // No absolute web address may occur in the page, and no src either, so it loads nothing from
    // another host. The policy header below makes the browser block whatever is not expressly
    // allowed.
    EXPECT_EQ(body.find("http"), std::string::npos);
    EXPECT_EQ(body.find("src="), std::string::npos);
    EXPECT_NE(response.find("Content-Security-Policy: default-src 'none'"), std::string::npos);
}

TEST_F(CheckInServerTest, EachPhoneGetsAMarkOfItsOwnOnceAndMadeUpOnesAreReplaced) {
    // The mark is 32 lower-case hex digits. Its path keeps it to the pages of this token, and
    // HttpOnly hides it from scripts.
    const std::regex given("([0-9a-f]{32}); Path=/t/" + kToken +
                           "/; HttpOnly; SameSite=Strict; Max-Age=[1-9][0-9]*");
    // Returns the mark alone, or an empty string with a recorded failure when the cookie is
    // missing or has another form.
    auto markOf = [&](const std::string& response) {
        std::smatch match;
        const std::string cookie = cookieSet(response, "qv_device");
        EXPECT_TRUE(std::regex_match(cookie, match, given)) << cookie;
        return match.size() > 1 ? match[1].str() : std::string();
    };
    const std::string first = markOf(roundTrip(port, get(kBase)));
    const std::string second = markOf(roundTrip(port, get(kBase)));
    EXPECT_NE(first, second);
    // A check-in sent without having loaded the page first gets a mark as well.
    const std::string byPost = markOf(roundTrip(port, post(kBase + "checkin", "who=1001", true)));
    EXPECT_NE(byPost, first);

    // A phone that has a mark of ours keeps it, on the page and when it checks in.
    const std::string ours = "Cookie: qv_device=" + first;
    // An empty result means that the answer set no such cookie.
    EXPECT_EQ(cookieSet(roundTrip(port, withHeader(get(kBase), ours)), "qv_device"), "");
    const std::string answered =
        roundTrip(port, withHeader(post(kBase + "checkin", "who=1002", true), ours));
    EXPECT_EQ(statusOf(answered), 200);
    EXPECT_EQ(cookieSet(answered, "qv_device"), "");

    // Each value misses the form in one way: empty, too short, upper case, 33 digits, a g among
    // the hex digits, or markup. The server gives a new mark and does not take such a value over.
    const std::string madeUp[] = {
        "",        "1", std::string(32, 'A'), std::string(33, 'a'), std::string(31, 'a') + "g",
        "<script>"};
    for (const std::string& value : madeUp) {
        const std::string response =
            roundTrip(port, withHeader(get(kBase), "Cookie: qv_device=" + value));
        EXPECT_NE(markOf(response), value) << value;
    }
    // Other cookies are not ours.
    EXPECT_NE(markOf(roundTrip(port, withHeader(get(kBase), "Cookie: other=" + first))), first);
}

TEST_F(CheckInServerTest, UnknownPathsWrongTokensAndWrongMethodsChangeNothing) {
    // Differs from the real token in the last digit alone.
    const std::string wrong = "/t/00112233445566778899aabbccddeefe/";
    // A wrong token gives 404 whatever the method, so the answer does not tell that a check-in
    // page exists there. 405 is for a known path used with the wrong method. Without its closing
    // slash the base path is unknown too.
    const struct {
        std::string request;
        int status;
    } cases[] = {
        {get("/"), 404},
        {get("/favicon.ico"), 404},
        {get("/t/" + kToken), 404},
        {get(wrong), 404},
        {post(wrong + "checkin", "who=1001", true), 404},
        {get(kBase + "checkin"), 405},
        {post(kBase, "who=1001", true), 405},
        {get(kBase + "..%2F..%2Fetc%2Fpasswd"), 404},
        {get("/t/" + kToken + "%2Fcheckin"), 405}, // the escaped slash is a slash
        {get(kBase + "%zz"), 404},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusOf(roundTrip(port, c.request)), c.status) << c.request;
    }
    // Several of these requests carry who=1001, which is on the roster, so one that got through
    // would leave a line here.
    EXPECT_EQ(recorded(), 0u);
    EXPECT_EQ(desk->status().checkedIn, 0u);
}

TEST_F(CheckInServerTest, ChecksInWithJsonOrAPageAndEscapesEveryText) {
    // The last argument of post chooses the answer: true asks for JSON, false for a page.
    std::string response = roundTrip(port, post(kBase + "checkin", "who=1001", true));
    EXPECT_EQ(statusOf(response), 200);
    EXPECT_NE(response.find("Content-Type: application/json; charset=utf-8"), std::string::npos);
    EXPECT_EQ(bodyOf(response),
              "{\"ok\": true, \"entry\": \"1001 张三\", \"message\": \"签到成功\"}");

    response = roundTrip(port, post(kBase + "checkin", "who=1003", false));
    EXPECT_EQ(statusOf(response), 200);
    std::string body = bodyOf(response);
    // In a page the entry's angle brackets become entities, so the browser shows them as text and
    // does not read a tag.
    EXPECT_NE(body.find("1003 &lt;b&gt;王五&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(body.find("<b>王五"), std::string::npos);

    response = roundTrip(port, post(kBase + "checkin", "who=%3Cscript%3Ex", true));
    EXPECT_EQ(bodyOf(response), "{\"ok\": true, \"entry\": \"1004 \\u003cscript\\u003ex\", "
                                "\"message\": \"签到成功\"}");
    response = roundTrip(port, post(kBase + "checkin", "who=1005", false));
    // The entry itself contains the text &#21333;. Its ampersand has to be escaped, or the browser
    // would show a single character in place of what the list says.
    EXPECT_NE(bodyOf(response).find("1005 &amp;#21333;"), std::string::npos);

    response = roundTrip(port, post(kBase + "checkin", "who=%E8%B5%B5", true));
    EXPECT_EQ(bodyOf(response), "{\"ok\": false, \"entry\": \"\", \"message\": "
                                "\"名单中没有找到，请联系工作人员\"}");
    // The lines are 1001, 1003, 1004 and 1005; the unknown name adds none.
    EXPECT_EQ(recorded(), 4u);
}

TEST_F(CheckInServerTest, MalformedAndOversizedBodiesAreRefused) {
    // 5000 is 1388 in hex, the size given for the second chunk below; the first chunk, who=1001&,
    // is 9 bytes long.
    const std::string big(5000, 'a');
    // The first three are malformed: a UTF-8 character cut short, a bad percent escape, and no who
    // field. The other three are too large: by their real size, by a declared length of which 8
    // bytes are sent, and as chunks that declare no total, so the server has to add up what
    // arrives.
    const std::string cases[] = {
        post(kBase + "checkin", "who=%E5%BC", true),
        post(kBase + "checkin", "who=%zz1001", true),
        post(kBase + "checkin", "name=1001", true),
        post(kBase + "checkin", "who=1001&" + big, true),
        "POST " + kBase +
            "checkin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
            "Content-Length: 99999999\r\n\r\nwho=1001",
        "POST " + kBase +
            "checkin HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
            "Transfer-Encoding: chunked\r\n\r\n9\r\nwho=1001&\r\n1388\r\n" +
            big + "\r\n0\r\n\r\n",
    };
    // Matched to the cases by index; a new case needs its status at the same place.
    const int statuses[] = {400, 400, 400, 413, 413, 413};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(statusOf(roundTrip(port, cases[i])), statuses[i]) << cases[i].substr(0, 120);
    }
    EXPECT_EQ(recorded(), 0u);
    // A header block larger than a connection may hold.
    const std::string hugeHeader = "GET " + kBase +
                                   " HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(64 * 1024, 'b') +
                                   "\r\nConnection: close\r\n\r\n";
    const int status = statusOf(roundTrip(port, hugeHeader));
    // The refusal may be a status or just a closed connection, which is why 0 is accepted too.
    EXPECT_TRUE(status == 431 || status == 413 || status == 0) << status;
}

TEST_F(CheckInServerTest, ASlowSenderIsCutOffAndHoldsUpNobody) {
    // Uses an address of its own, so the stuck connection does not count against the quick sender
    // below.
    RawConnection slow(port, "127.0.0.9");
    ASSERT_TRUE(slow.connected());
    // Stops in the middle of a header name, so the server never has a whole request to answer.
    ASSERT_TRUE(slow.send("POST " + kBase + "checkin HTTP/1.1\r\nHost: x\r\nContent-Le"));
    // The other sender is served while the slow connection is still open.
    EXPECT_EQ(bodyOf(roundTrip(port, post(kBase + "checkin", "who=1002", true))),
              "{\"ok\": true, \"entry\": \"1002 李四\", \"message\": \"签到成功\"}");
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(slow.receiveAll(), ""); // closed without an answer once it stayed idle
    // The bound is loose: it shows that the server closes the connection by itself, not the exact
    // idle limit.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(25));
    EXPECT_EQ(recorded(), 1u);
}

TEST_F(CheckInServerTest, TrickledHeadersAndBodiesAreCutOffAndHoldUpNobody) {
    // Two bytes a second never leave a connection idle long enough for the idle limit; all of
    // these bytes would take 45 s, more than twice the time a whole request may take.
    using namespace std::chrono_literals;
    // With who= in front this makes 94 bytes, the Content-Length declared for the second case, so
    // that body would be complete if it were ever sent in full.
    const std::string pad(90, 'a');
    struct Trickle {
        std::string before; // sent at once
        std::string bytes;  // trickled
        // Holds a value when the server closed the connection before all the bytes were out.
        std::optional<std::size_t> sentBeforeClose;
        std::string received;
    } trickles[] = {
        // Headers, on a kept-alive connection after a first check-in answered at once.
        {keptAlive(post(kBase + "checkin", "who=1003", true)),
         "GET " + kBase + " HTTP/1.1\r\nHost: x\r\nX-Pad: " + pad,
         {},
         {}},
        // A body.
        {"POST " + kBase + "checkin HTTP/1.1\r\nHost: x\r\nContent-Length: 94\r\n\r\n",
         "who=" + pad,
         {},
         {}},
    };
    std::vector<std::thread> threads;
    // Each thread works on its own element, so no lock is needed; the results are read after the
    // joins.
    for (std::size_t i = 0; i < std::size(trickles); ++i) {
        threads.emplace_back([&, i] {
            Trickle& trickle = trickles[i];
            RawConnection connection(port, i == 0 ? "127.0.0.10" : "127.0.0.11");
            // A failed ASSERT leaves just this lambda. sentBeforeClose then stays empty, and the
            // checks after the joins fail as well.
            ASSERT_TRUE(connection.connected());
            ASSERT_TRUE(connection.send(trickle.before));
            // One byte every 500 ms makes the two bytes a second.
            trickle.sentBeforeClose =
                connection.trickleUntilClosed(trickle.bytes, 500ms, trickle.received);
        });
    }
    EXPECT_EQ(bodyOf(roundTrip(port, post(kBase + "checkin", "who=1002", true), "127.0.0.12")),
              "{\"ok\": true, \"entry\": \"1002 李四\", \"message\": \"签到成功\"}");
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(trickles[0].sentBeforeClose.has_value());
    EXPECT_TRUE(trickles[1].sentBeforeClose.has_value());
    // The kept-alive connection's first request was answered and the connection kept, the
    // trickled one never was.
    EXPECT_EQ(statusOf(trickles[0].received), 200);
    EXPECT_EQ(trickles[0].received.find("Connection: close"), std::string::npos);
    // The first answer begins at position 0, so a search from 1 finds a second status line if
    // there is one.
    EXPECT_EQ(trickles[0].received.find("HTTP/1.1", 1), std::string::npos);
    EXPECT_EQ(trickles[1].received, "");
    // These are 1003, sent at once on the kept-alive connection, and 1002 from the quick sender;
    // the trickled body left nothing.
    EXPECT_EQ(recorded(), 2u);
}

TEST_F(CheckInServerTest, AKeptAliveConnectionWithQuickRequestsIsNotCutOff) {
    // Six quick check-ins 4 s apart: 24 s on one connection, longer than a request may take,
    // and each within the idle limit of the one before.
    using namespace std::chrono_literals;
    RawConnection phone(port, "127.0.0.13");
    ASSERT_TRUE(phone.connected());
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(phone.send(keptAlive(post(kBase + "checkin", "who=1001", true)))) << i;
        const std::string response = phone.receiveOne();
        ASSERT_EQ(statusOf(response), 200) << i;
        EXPECT_EQ(response.find("Connection: close"), std::string::npos) << i;
        // The first round checks in and the other five are repeats. A phone is told 您已签到, in other
        // words than the desk operator gets.
        EXPECT_NE(bodyOf(response).find(i == 0 ? "签到成功" : "您已签到"), std::string::npos) << i;
        // Serves as the 4 s pause and at the same time checks that the connection stays open
        // during it.
        ASSERT_FALSE(phone.closesWithin(4s)) << i;
    }
    EXPECT_EQ(recorded(), 1u);
}

TEST_F(CheckInServerTest, AFloodFromOneAddressIsHeldBackAndOthersGetIn) {
    int refused = 0;
    // 9999 is on no roster line, so requests that do get through record nothing.
    for (int i = 0; i < 60; ++i) {
        const std::string response =
            roundTrip(port, post(kBase + "checkin", "who=9999", true), "127.0.0.7");
        refused += statusOf(response) == 429 ? 1 : 0;
    }
    // A lower bound and not an exact number: the allowance refills while the loop runs, so the
    // count depends on the speed of the machine.
    EXPECT_GE(refused, 20);
    // More connections from one address than it may hold: the extra ones are closed at once.
    std::vector<std::unique_ptr<RawConnection>> held;
    // The unfinished GET keeps all 24 connections waiting, so they are still held when the next
    // one comes.
    for (int i = 0; i < 24; ++i) {
        held.push_back(std::make_unique<RawConnection>(port, "127.0.0.8"));
        held.back()->send("GET ");
    }
    RawConnection extra(port, "127.0.0.8");
    extra.send(get(kBase));
    EXPECT_EQ(extra.receiveAll(), "");
    EXPECT_EQ(bodyOf(roundTrip(port, post(kBase + "checkin", "who=1002", true), "127.0.0.6")),
              "{\"ok\": true, \"entry\": \"1002 李四\", \"message\": \"签到成功\"}");
    EXPECT_EQ(recorded(), 1u);
}

TEST_F(CheckInServerTest, WinnersPageShowsMaskedWinnersAndLooksOneUp) {
    // The winners are passed in already masked, so the full number is not part of what the server
    // is given to show.
    server->setWinners({{"一等奖", {"138****5678", "<b>赵六</b>"}}});
    std::string body = bodyOf(roundTrip(port, get(kBase + "winners")));
    EXPECT_NE(body.find("<h2>一等奖</h2>"), std::string::npos);
    EXPECT_NE(body.find("138****5678"), std::string::npos);
    EXPECT_EQ(body.find("13812345678"), std::string::npos);
    EXPECT_NE(body.find("&lt;b&gt;赵六&lt;/b&gt;"), std::string::npos);
    // The page reloads itself, so later winners appear without the visitor doing anything.
    EXPECT_NE(body.find("http-equiv=\"refresh\""), std::string::npos);
    // The lookup compares with the text as shown, mask included.
    body = bodyOf(roundTrip(port, get(kBase + "winners?q=138****5678")));
    EXPECT_NE(body.find("恭喜！138****5678 中了 一等奖"), std::string::npos);
    // The hidden digits are not on the page and find nothing.
    body = bodyOf(roundTrip(port, get(kBase + "winners?q=13812345678")));
    EXPECT_NE(body.find("暂时没有找到您的名字"), std::string::npos);
    body = bodyOf(roundTrip(port, get(kBase + "winners?q=%3Cscript%3E")));
    // The search text is put back into the input field, where an unescaped quote or bracket could
    // end the attribute.
    EXPECT_NE(body.find("value=\"&lt;script&gt;\""), std::string::npos);
    EXPECT_NE(body.find("暂时没有找到您的名字"), std::string::npos);
}

TEST(CheckInServerWithoutDesk, OnlyTheWinnersPageAnswersAndTheCheckInPageLeadsThere) {
    // A null desk is a valid way to run the server: check-in is off and the winners page still
    // works.
    checkin::CheckInServer server(kToken, nullptr);
    ASSERT_TRUE(server.start(0));
    // The check-in page leads to the winners page.
    const std::string page = roundTrip(server.port(), get(kBase));
    // 303 makes the browser fetch the winners page with GET. No device mark is set, as there is no
    // check-in to tie it to.
    EXPECT_EQ(statusOf(page), 303);
    EXPECT_NE(page.find("\r\nLocation: /t/" + kToken + "/winners\r\n"), std::string::npos);
    EXPECT_EQ(cookieSet(page, "qv_device"), "");
    // With a desk this path would take the request; here it is unknown, like any other made-up
    // one.
    EXPECT_EQ(statusOf(roundTrip(server.port(), post(kBase + "checkin", "who=1", true))), 404);
    EXPECT_EQ(statusOf(roundTrip(server.port(), get(kBase + "other"))), 404);
    EXPECT_EQ(statusOf(roundTrip(server.port(), get("/t/00112233445566778899aabbccddeefe/"))), 404);
    EXPECT_EQ(statusOf(roundTrip(server.port(), get(kBase + "winners"))), 200);
}

// One phone, one person, as the event's desk keeps it over the pages: a phone (one address, one
// cookie jar) checks one entry in and is refused every other; with a fresh jar, from the same
// address, still refused; the operator's desk checks the others in.
TEST(OnePhoneOnePersonTest, APhoneChecksInOneEntryAndTheDeskTheRest) {
    TempDir dir;
    auto recordFile = platform::AppendFile::open(dir.file("签到记录.txt"));
    auto phonesFile = platform::AppendFile::open(dir.file("签到设备.txt"));
    ASSERT_TRUE(recordFile && phonesFile);
    checkin::CheckInLog record(std::move(*recordFile));
    checkin::CheckInLog phones(std::move(*phonesFile));
    std::vector<std::string> list;
    // Gives 1001 员工1 up to 1060 员工60.
    for (int n = 1; n <= 60; ++n) {
        list.push_back(std::to_string(1000 + n) + " 员工" + std::to_string(n));
    }
    const auto start = std::chrono::steady_clock::now();
    // The default rules have the one-person limit on, unlike the fixture's. The second clock gives
    // the milliseconds elapsed since the start of the test, so times the desk measures really pass
    // here.
    checkin::CheckInDesk desk(
        checkin::Roster(list), record, phones, checkin::DeskRules{},
        checkin::DeskClock{[] { return std::string("2026-12-15T19:05:07+08:00"); },
                           [start] {
                               return std::int64_t(
                                   std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - start)
                                       .count());
                           }});
    checkin::CheckInServer server(kToken, &desk);
    ASSERT_TRUE(server.start(0));
    // The pages let one address make a burst of requests, then two a second: a request held
    // back (429) is sent again.
    const auto checkIn = [&](const std::string& who, const std::string& cookie) {
        // An empty cookie stands for a phone without a mark, and the header is then left out
        // altogether.
        std::string request = post(kBase + "checkin", "who=" + who, true);
        if (!cookie.empty()) {
            request = withHeader(request, "Cookie: qv_device=" + cookie);
        }
        std::string response = roundTrip(server.port(), request);
        // Half a second is the time in which one more request is allowed at two a second. Any
        // other status ends the loop, refusals by the desk included.
        while (statusOf(response) == 429) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            response = roundTrip(server.port(), request);
        }
        return response;
    };

    const std::string first = checkIn("1001", "");
    EXPECT_EQ(bodyOf(first), R"({"ok": true, "entry": "1001 员工1", "message": "签到成功"})");
    // The cookie's value comes first and is 32 digits long; the attributes after it are cut off.
    const std::string jar = cookieSet(first, "qv_device").substr(0, 32);
    ASSERT_EQ(jar.size(), 32u);
    // The message names the entry this phone did check in, while the entry field stays empty,
    // since 1002 and the others were not checked in.
    const std::string refusal =
        R"({"ok": false, "entry": "", "message": "这部手机已经为 1001 员工1 签到"})";
    for (int n = 2; n <= 60; ++n) {
        EXPECT_EQ(bodyOf(checkIn(std::to_string(1000 + n), jar)), refusal) << n;
    }
    // Without a cookie the server hands out a new mark, but the address is still the same, and
    // that alone is enough for the refusal.
    const std::string freshJar = checkIn("1002", "");
    EXPECT_NE(cookieSet(freshJar, "qv_device").substr(0, 32), jar);
    EXPECT_EQ(bodyOf(freshJar), refusal);
    EXPECT_EQ(desk.status().checkedIn, 1u);

    // The operator checks in the other 59, none of them held back by the phone's limit.
    for (int n = 2; n <= 60; ++n) {
        EXPECT_TRUE(desk.checkIn(std::to_string(1000 + n), checkin::How::Desk).ok) << n;
    }
    EXPECT_EQ(desk.status().checkedIn, 60u);
    EXPECT_EQ(
        checkin::parseRecord(platform::readFile(dir.file("签到记录.txt")).value_or("")).size(),
        60u);
    // One line for the one phone that checked in: the refusals and the 59 check-ins at the desk
    // add nothing to this file.
    EXPECT_EQ(
        checkin::parsePhones(platform::readFile(dir.file("签到设备.txt")).value_or("")).size(), 1u);
}

} // namespace
