#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "shell/devhost/http_server.hpp"

using namespace ridgeward::devhost;

namespace {

// A connection to the server; reads on it give up after 20 s, so a server
// that waits for what never comes fails the test instead of hanging it.
int connect_to(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval limit{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until the server closes the connection (or the read gives up).
std::string read_to_end(int fd) {
    std::string answer;
    char chunk[4096];
    ssize_t got;
    while ((got = ::recv(fd, chunk, sizeof chunk, 0)) > 0) answer.append(chunk, static_cast<std::size_t>(got));
    ::close(fd);
    return answer;
}

// Reads until the answer holds `text` (or the server closes, or the read gives up).
std::string read_until_seen(int fd, const std::string& text) {
    std::string answer;
    char chunk[4096];
    ssize_t got;
    while (answer.find(text) == std::string::npos && (got = ::recv(fd, chunk, sizeof chunk, 0)) > 0) {
        answer.append(chunk, static_cast<std::size_t>(got));
    }
    return answer;
}

// Sends raw bytes on a fresh connection and reads until the server closes it.
std::string exchange(std::uint16_t port, const std::string& raw) {
    int fd = connect_to(port);
    if (fd < 0) return "connect failed";
    ::send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    return read_to_end(fd);
}

// Asks on fresh connections until one is served, for up to 20 s, and gives the last answer.
std::string exchange_until_served(std::uint16_t port) {
    std::string answer;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        answer = exchange(port, "GET / HTTP/1.1\r\nConnection: close\r\n\r\n");
    } while (answer.find("served") == std::string::npos && std::chrono::steady_clock::now() < deadline);
    return answer;
}

class HttpServer : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = server_.start(0);
        ASSERT_TRUE(started.ok());
        port_ = *started;
        server_.serve();
    }
    void TearDown() override { server_.stop(std::chrono::seconds(2)); }

    // Echoes what it parsed: method, path, query, one header, cookie, body.
    http_server server_{[](const http_request& request) {
                            return http_response::text(
                                200, request.method + " " + request.path + " ?" + request.query +
                                         " h=" + request.header("x-ridgeward-token").value_or("-") + " c=" +
                                         request.cookie("ridgeward_token").value_or("-") + " b=" + request.body);
                        },
                        {.max_body = 16, .headers = {{"Content-Security-Policy", "default-src 'self'"}}}};
    std::uint16_t port_ = 0;
};

}  // namespace

TEST_F(HttpServer, ParsesRequestsAndRefusesBadOnes) {
    struct row {
        std::string raw;
        std::string expected;
    };
    const row rows[] = {
        {"GET /a%20b?token=t&x=1 HTTP/1.1\r\nX-Ridgeward-Token:  abc \r\n\r\n", "GET /a%20b ?token=t&x=1 h=abc c=- b="},
        {"POST /ipc/x HTTP/1.1\r\nContent-Length: 4\r\nCookie: a=1; ridgeward_token=zz\r\n\r\nbody",
         "POST /ipc/x ? h=- c=zz b=body"},
        {"POST /ipc/x HTTP/1.1\r\nContent-Length: 17\r\n\r\n01234567890123456", "HTTP/1.1 413"},
        {"POST /ipc/x HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", "HTTP/1.1 400"},
        {"POST /ipc/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\n\r\n", "HTTP/1.1 501"},
        {"GARBAGE\r\n\r\n", "HTTP/1.1 400"},
        {"GET / HTTP/1.1\r\nX-Pad: " + std::string(70 * 1024, 'a') + "\r\n\r\n", "HTTP/1.1 431"},
    };
    for (const auto& each : rows) {
        auto answer = exchange(port_, each.raw);
        EXPECT_NE(answer.find(each.expected), std::string::npos) << each.raw.substr(0, 60) << "\n=> " << answer;
    }
}

// Guards against answers that another page on 127.0.0.1 could frame, or whose type a browser would sniff.
TEST_F(HttpServer, EveryAnswerForbidsFramingAndSniffing) {
    for (const std::string raw : {"GET / HTTP/1.1\r\n\r\n", "GARBAGE\r\n\r\n",
                                  "POST /ipc/x HTTP/1.1\r\nContent-Length: 17\r\n\r\n01234567890123456"}) {
        auto answer = exchange(port_, raw);
        for (const char* header :
             {"\r\nX-Frame-Options: DENY\r\n", "\r\nContent-Security-Policy: default-src 'self'\r\n",
              "\r\nX-Content-Type-Options: nosniff\r\n", "\r\nContent-Type: "}) {
            EXPECT_NE(answer.find(header), std::string::npos) << raw.substr(0, 20) << " lacks " << header;
        }
    }
}

TEST_F(HttpServer, KeepsAConnectionForSeveralRequests) {
    auto answer = exchange(port_,
                           "POST /one HTTP/1.1\r\nContent-Length: 1\r\n\r\nA"
                           "POST /two HTTP/1.1\r\nContent-Length: 1\r\nConnection: close\r\n\r\nB");
    auto first = answer.find("POST /one ? h=- c=- b=A");
    auto second = answer.find("POST /two ? h=- c=- b=B");
    ASSERT_NE(first, std::string::npos) << answer;
    ASSERT_NE(second, std::string::npos) << answer;
    EXPECT_LT(first, second);
}

// Guards against a stranger's large bodies being read (and held) before the
// token is checked: twelve of 60 MiB each took the test host to 1.1 GB.
TEST(HttpServerScreen, RefusesFromTheHeadWithoutReadingTheBody) {
    std::atomic<int> handled{0};
    http_server server(
        [&handled](const http_request&) {
            ++handled;
            return http_response::text(200, "handled");
        },
        {.screen = [](const http_request& head) -> std::optional<http_response> {
            if (head.header("x-ridgeward-token") == "t") return std::nullopt;
            return http_response::text(403, "Missing or wrong ridgeward-devhost token");
        }});
    auto port = server.start(0);
    ASSERT_TRUE(port.ok());
    server.serve();

    // Only the head is sent: the answer must come without the 60 MiB.
    int stranger = connect_to(*port);
    ASSERT_GE(stranger, 0);
    std::string head = "POST /ipc/x HTTP/1.1\r\nContent-Length: " + std::to_string(60 * 1024 * 1024) + "\r\n\r\n";
    ::send(stranger, head.data(), head.size(), MSG_NOSIGNAL);
    auto refused = read_to_end(stranger);
    EXPECT_TRUE(refused.starts_with("HTTP/1.1 403 ")) << refused;
    EXPECT_NE(refused.find("Connection: close"), std::string::npos) << refused;
    EXPECT_EQ(handled, 0);

    auto admitted = exchange(*port, "POST /ipc/x HTTP/1.1\r\nX-Ridgeward-Token: t\r\nContent-Length: 2\r\n\r\n{}");
    EXPECT_NE(admitted.find("handled"), std::string::npos) << admitted;
    EXPECT_EQ(handled, 1);
    server.stop(std::chrono::seconds(2));
}

// Guards against connections without bound, each a thread and up to a body in memory.
TEST(HttpServerBound, AnswersOneConnectionTooMany503AndServesAgainOnceOneEnds) {
    http_server server([](const http_request&) { return http_response::text(200, "served"); }, {.max_connections = 2});
    auto port = server.start(0);
    ASSERT_TRUE(port.ok());
    server.serve();
    // The first two hold the two places: each has had a request served and
    // is in the middle of sending its next one. The start of the next one
    // goes with the first, so the server holds it before the answer comes
    // and never sees these connections waiting between requests.
    int first = connect_to(*port);
    int second = connect_to(*port);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    for (int held : {first, second}) {
        const std::string request_and_start_of_next = "GET / HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n";
        ::send(held, request_and_start_of_next.data(), request_and_start_of_next.size(), MSG_NOSIGNAL);
        ASSERT_NE(read_until_seen(held, "served").find("served"), std::string::npos);
    }
    auto third = read_to_end(connect_to(*port));
    EXPECT_TRUE(third.starts_with("HTTP/1.1 503 ")) << third;
    EXPECT_NE(third.find("Too many connections at once"), std::string::npos) << third;

    ::close(first);
    // Its place comes free once its thread has seen it go.
    auto again = exchange_until_served(*port);
    EXPECT_NE(again.find("served"), std::string::npos) << again;
    ::close(second);
    server.stop(std::chrono::seconds(2));
}

// Guards against kept-alive connections closed on a timer: a client stalled
// for a minute on a busy machine sent its next command just as the host shut
// the connection ("other side closed"). Now a waiting connection stays until
// its peer leaves, and gives its place only to a connection that needs it.
TEST(HttpServerBound, AWaitingKeptAliveConnectionGivesItsPlaceToANewOne) {
    http_server server([](const http_request&) { return http_response::text(200, "served"); }, {.max_connections = 1});
    auto port = server.start(0);
    ASSERT_TRUE(port.ok());
    server.serve();
    int waiting = connect_to(*port);
    ASSERT_GE(waiting, 0);
    const std::string request = "GET / HTTP/1.1\r\n\r\n";
    ::send(waiting, request.data(), request.size(), MSG_NOSIGNAL);
    ASSERT_NE(read_until_seen(waiting, "served").find("served"), std::string::npos);

    // The answer can reach the client a moment before the server counts the
    // connection as waiting; a newcomer in that moment is turned away.
    auto newcomer = exchange_until_served(*port);
    EXPECT_TRUE(newcomer.starts_with("HTTP/1.1 200 ")) << newcomer;
    EXPECT_EQ(read_to_end(waiting), "");  // closed for the newcomer, with nothing more said
    server.stop(std::chrono::seconds(2));
}

// Guards against connections that never show a token starving the page: 70
// of them, one byte each, left the page and every command a 503.
TEST(HttpServerBound, ConnectionsThatShowNoTokenCannotHoldEveryPlace) {
    http_server server([](const http_request&) { return http_response::text(200, "served"); },
                       {.screen = [](const http_request& head) -> std::optional<http_response> {
                           if (head.header("x-ridgeward-token") == "t") return std::nullopt;
                           return http_response::text(403, "Missing or wrong ridgeward-devhost token");
                       }});
    auto port = server.start(0);
    ASSERT_TRUE(port.ok());
    server.serve();
    std::vector<int> strangers;
    for (int i = 0; i < 70; ++i) {
        int fd = connect_to(*port);
        ASSERT_GE(fd, 0);
        ::send(fd, "G", 1, MSG_NOSIGNAL);
        strangers.push_back(fd);
    }
    // Accepted after all of them, in the order they connected.
    for (const std::string request : {"GET /?token=t HTTP/1.1\r\nX-Ridgeward-Token: t\r\nConnection: close\r\n\r\n",
                                      "POST /ipc/x HTTP/1.1\r\nX-Ridgeward-Token: t\r\nContent-Length: 2\r\n"
                                      "Connection: close\r\n\r\n{}"}) {
        auto answer = exchange(*port, request);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 ")) << request << "=> " << answer;
    }
    for (int fd : strangers) ::close(fd);
    server.stop(std::chrono::seconds(2));
}

// Guards against a head that trickles in a byte at a time holding its
// connection for good (each byte restarted the idle wait).
TEST(HttpServerBound, AHeadThatDoesNotArriveInTimeIsAnswered408) {
    http_server server([](const http_request&) { return http_response::text(200, "served"); },
                       {.head_timeout = std::chrono::milliseconds(200)});
    auto port = server.start(0);
    ASSERT_TRUE(port.ok());
    server.serve();
    struct {
        const char* name;
        std::string before;  // sent whole first
        bool trickle;        // then one byte every few milliseconds
    } cases[] = {
        {"silent", "", false},
        {"first request", "GET / HTTP/1.1\r\n", true},
        {"next request", "GET / HTTP/1.1\r\n\r\nGET / HTTP/1.1\r\n", true},
    };
    for (const auto& c : cases) {
        int fd = connect_to(*port);
        ASSERT_GE(fd, 0);
        ::send(fd, c.before.data(), c.before.size(), MSG_NOSIGNAL);
        std::string answer;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        char chunk[4096];
        while (answer.find("HTTP/1.1 408") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            if (c.trickle) ::send(fd, "X", 1, MSG_NOSIGNAL);
            pollfd ready{fd, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) continue;
            ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            answer.append(chunk, static_cast<std::size_t>(got));
        }
        EXPECT_NE(answer.find("HTTP/1.1 408 Request Timeout"), std::string::npos) << c.name << ": " << answer;
        EXPECT_NE(answer.find("The request head did not arrive in time"), std::string::npos) << c.name;
        ::close(fd);
    }
    server.stop(std::chrono::seconds(2));
}
