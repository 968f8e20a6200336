#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "shell/devhost/http_server.hpp"

using namespace ridgeward::devhost;

namespace {

// Sends raw bytes on a fresh connection and reads until the server closes it.
std::string exchange(std::uint16_t port, const std::string& raw) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return "connect failed";
    ::send(fd, raw.data(), raw.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    char chunk[4096];
    ssize_t got;
    while ((got = ::recv(fd, chunk, sizeof chunk, 0)) > 0) answer.append(chunk, static_cast<std::size_t>(got));
    ::close(fd);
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
                                200, request.method + " " + request.path + " ?" + request.query + " h=" +
                                         request.header("x-ridgeward-token").value_or("-") + " c=" +
                                         request.cookie("ridgeward_token").value_or("-") + " b=" + request.body);
                        },
                        16};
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
             {"\r\nX-Frame-Options: DENY\r\n", "\r\nContent-Security-Policy: frame-ancestors 'none'\r\n",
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
