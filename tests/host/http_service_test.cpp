/*
 * Drives the `plugin:http` commands through a `command_router` against a loopback server that
 * gives canned answers by path. A request goes in steps: `fetch` checks the configuration and
 * yields a rid without any traffic, `fetch_send` contacts the server and gives status and headers,
 * and `fetch_read_body` is then called until the end marker; `fetch_cancel` can break in. Checks
 * on `fetch` alone therefore also assert that the server saw no request. The handler runs beside
 * the test, and promises let the two wait for each other. The proxy test builds its own service,
 * because it depends on the process environment.
 */
#include "shell/services/http_service.hpp"

#include <chrono>
#include <future>

#include "loopback_server.hpp"
#include "service_harness.hpp"

using namespace ridgeward;
using shell::json;
using namespace std::chrono_literals;

namespace {

// Serves by path: /chunked (a first chunk, the others once the test has
// read it), /redirect (302), /stall (never answers, reports when the client
// hangs up), /big (more than the cap).
struct http_fixture : ::testing::Test {
    // Both promises stand before `server`, so they are destroyed after it and the handler can't
    // outlive them. Each works once: a second `set_value` or `get_future` throws, so a test may
    // ask for /stall or /chunked only once.
    std::promise<bool> stall_closed;
    std::promise<void> first_chunk_read;
    test::loopback_server server{[this](int fd, const std::string& head) {
        // Cuts the target out of the request line: "GET /chunked HTTP/1.1" becomes "/chunked
        // HTTP/1.1" after the first space, then "/chunked" before the next.
        auto path = head.substr(head.find(' ') + 1);
        path = path.substr(0, path.find(' '));
        if (path == "/chunked") {
            test::loopback_server::send_all(
                fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-Test: yes\r\nConnection: close\r\n\r\n");
            test::loopback_server::send_all(fd, "5\r\nhello\r\n");
            // Bounded, so that a failed read ends the case instead of hanging it.
            first_chunk_read.get_future().wait_for(60s);
            // The sizes are hexadecimal byte counts: 1 for the space, 5 for "world", and 0 ends
            // the body. The two pieces may reach the client in one read or in two.
            for (const char* part : {"1\r\n \r\n", "5\r\nworld\r\n", "0\r\n\r\n"})
                test::loopback_server::send_all(fd, part);
        } else if (path == "/redirect") {
            // A client that followed this would come back for /elsewhere and raise the request
            // count to 2.
            test::loopback_server::send_all(
                fd, "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        } else if (path == "/stall") {
            stall_closed.set_value(server.wait_for_peer_close(fd));
        } else if (path == "/big") {
            // 4096 bytes is over the fixture's 1024-byte body cap but far under its 1 MiB buffer
            // limit, so the body cap is the one that is hit.
            test::loopback_server::send_all(
                fd, "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\nConnection: close\r\n\r\n" + std::string(4096, 'x'));
        } else {
            test::loopback_server::send_all(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        }
    }};
    shell::command_router router;
    shell::http_service http{shell::http_url_scope("https://updates.example.test"),
                             shell::http_limits{.max_body_bytes = 1024, .max_buffered_bytes = 1u << 20}};

    // Makes libcurl bypass any proxy set on the machine, which could otherwise take the loopback
    // requests. The setting is process-wide and outlasts the test.
    void SetUp() override {
        setenv("NO_PROXY", "*", 1);
        http.register_commands(router);
    }

    // The header list is spelled with `json::array` because plain braces around pairs that begin
    // with a string would build an object.
    shell::reply fetch(const std::string& url) {
        return test::call_json(router, "plugin:http|fetch",
                               {{"clientConfig",
                                 {{"method", "GET"},
                                  {"url", url},
                                  {"headers", json::array({json::array({"Accept", "application/json"})})}}}});
    }
    // Only registers the request; the rid must still go through `send` before a body can be read.
    // `EXPECT_EQ` is used since the `ASSERT_` macros don't compile in a function that returns a
    // value.
    std::uint64_t start(const std::string& path) {
        auto answer = fetch(server.url(path));
        EXPECT_EQ(answer.status, 200) << answer.body;
        return test::body_json(answer).get<std::uint64_t>();
    }
    // Blocks until the response head is in or the request fails or is cancelled.
    shell::reply send(std::uint64_t rid) { return test::call_json(router, "plugin:http|fetch_send", {{"rid", rid}}); }
    // Reads chunk after chunk until the end marker; answers the body or the error text.
    std::string read_all(std::uint64_t rid, int* chunks = nullptr) {
        std::string body;
        for (int i = 0; i < 100; ++i) {
            auto answer = test::call_json(router, "plugin:http|fetch_read_body", {{"rid", rid}});
            if (answer.status != 200) return "error: " + answer.body;
            EXPECT_FALSE(answer.body.empty());
            // The end marker is a lone byte 1. A body that is itself one byte 1 can't be mistaken
            // for it, since it would arrive as two bytes, 1 and then 0.
            if (answer.body == std::string(1, '\1')) return body;
            EXPECT_EQ(answer.body.back(), '\0') << "a chunk ends with the marker 0";
            body += answer.body.substr(0, answer.body.size() - 1);
            if (chunks) ++*chunks;
        }
        return "error: no end";
    }
};

TEST_F(http_fixture, ChunkedBodyArrivesInChunksThenTheEndMarker) {
    auto rid = start("/chunked");
    auto head = send(rid);
    ASSERT_EQ(head.status, 200) << head.body;
    auto meta = test::body_json(head);
    EXPECT_EQ(meta["status"], 200);
    EXPECT_EQ(meta["statusText"], "OK");
    EXPECT_EQ(meta["rid"], rid);
    EXPECT_EQ(meta["url"], server.url("/chunked"));
    // Two plain strings in braces make a JSON array, not an object, so this matches one [name,
    // value] pair wherever it stands in the list.
    EXPECT_NE(std::find(meta["headers"].begin(), meta["headers"].end(), json({"X-Test", "yes"})),
              meta["headers"].end());
    // The rest is sent only after this read: the body is handed out as it arrives.
    auto first = test::call_json(router, "plugin:http|fetch_read_body", {{"rid", rid}});
    // Released before the assertion: a failed `ASSERT_EQ` leaves the test at once, and the handler
    // would then wait out its 60 s.
    first_chunk_read.set_value();
    ASSERT_EQ(first.status, 200) << first.body;
    // Six bytes. The 0 is appended as a character because a literal "hello\0" would be cut at its
    // first zero when turned into a string.
    EXPECT_EQ(first.body, std::string("hello") + '\0');
    EXPECT_EQ(read_all(rid), " world");
    EXPECT_EQ(test::call_json(router, "plugin:http|fetch_read_body", {{"rid", rid}}).status, 400)
        << "a finished request is forgotten";
}

TEST_F(http_fixture, RedirectIsAnsweredNotFollowed) {
    auto rid = start("/redirect");
    auto meta = test::body_json(send(rid));
    EXPECT_EQ(meta["status"], 302);
    EXPECT_EQ(read_all(rid), "");
    EXPECT_EQ(server.requests, 1);
}

TEST_F(http_fixture, CancelRejectsAPendingSendAndClosesTheConnection) {
    auto rid = start("/stall");
    // `std::launch::async` is needed: a deferred call would not start until waited for, and the
    // loop below would spin forever on a count of 0.
    auto pending = std::async(std::launch::async, [&] { return send(rid); });
    // The page's abort timer fires while the request waits for its answer.
    while (server.requests == 0) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(test::call_json(router, "plugin:http|fetch_cancel", {{"rid", rid}}).status, 200);
    // The stalled server never answers: only the cancel can end the send.
    ASSERT_EQ(pending.wait_for(60s), std::future_status::ready) << "the send waits for the server despite the cancel";
    auto rejected = pending.get();
    EXPECT_EQ(rejected.status, 500);
    EXPECT_NE(rejected.body.find("cancelled"), std::string::npos) << rejected.body;
    auto closed = stall_closed.get_future();
    ASSERT_EQ(closed.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(closed.get()) << "the client hung up";
    // A rid that has already ended is still accepted here, whereas `fetch_read_body` answers 400
    // for a finished one.
    EXPECT_EQ(test::call_json(router, "plugin:http|fetch_cancel", {{"rid", rid}}).status, 200)
        << "cancel twice is fine";
}

TEST_F(http_fixture, BodyOverTheCapFails) {
    auto rid = start("/big");
    // The send succeeds although Content-Length already exceeds the cap; the failure shows only
    // when the body is read.
    ASSERT_EQ(send(rid).status, 200);
    EXPECT_NE(read_all(rid).find("size limit"), std::string::npos);
}

TEST_F(http_fixture, ScopeIsCheckedBeforeAnyTraffic) {
    struct {
        std::string url;
        int status;
    } cases[] = {
        {server.url("/x"), 200},
        {"http://localhost:1/x", 200},
        {"https://updates.example.test/api/v1/ridgeward/production/version?platform=windows", 200},
        {"https://updates.example.test:8443/x", 403},
        {"http://updates.example.test/x", 403},
        {"https://updates.example.test.evil.test/x", 403},
        {"https://other.example.test/x", 403},
        {"https://127.0.0.1/x", 403},
        {"http://127.0.0.2/x", 403},
        {"http://user:pw@127.0.0.1/x", 403},
        {"ftp://127.0.0.1/x", 403},
        {"file:///etc/passwd", 403},
        {"not a url", 400},
    };
    // 200 means only that a rid was given, so port 1 needs no listener. Hosts must match whole
    // ("updates.example.test.evil.test" is refused), and scheme and port count too: loopback
    // passes over http but not https. A URL that can't be parsed gives 400, one outside the scope
    // 403.
    for (const auto& c : cases) EXPECT_EQ(fetch(c.url).status, c.status) << c.url;
    // Sent as it stands, the CR LF in the value would start a second header line, "Injected: 1".
    auto bad_header =
        test::call_json(router, "plugin:http|fetch",
                        {{"clientConfig", {{"url", server.url("/x")}, {"headers", {{"X-Evil", "a\r\nInjected: 1"}}}}}});
    EXPECT_EQ(bad_header.status, 400);
    EXPECT_EQ(server.requests, 0);
}

TEST_F(http_fixture, FetchArgumentsAreCheckedOneByOne) {
    const char* bad_pair = "each header must be a valid [name, value] pair";
    const char* bad_data = "data must be a text or a list of bytes";
    const struct {
        json config;
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {{{"headers", {{"X-One", "1"}, {"X-Two", "2"}}}}, nullptr},
        {{{"headers", json::array({json::array({"X-One", "1"})})}}, nullptr},
        {{{"headers", "X-One: 1"}}, "headers must be a list of [name, value] pairs"},
        {{{"headers", json::array({json::array({"X-One"})})}}, bad_pair},
        {{{"headers", json::array({json::array({"X One", "1"})})}}, bad_pair},
        {{{"headers", json::array({json::array({"X-One", 1})})}}, bad_pair},
        {{{"data", "text"}}, nullptr},
        {{{"data", json::array({0, 104, 255})}}, nullptr},
        {{{"data", json::array({256})}}, bad_data},
        {{{"data", json::array({-1})}}, bad_data},
        {{{"data", json::array({"h"})}}, bad_data},
        {{{"data", {{"h", 1}}}}, bad_data},
        {{{"method", 5}}, "method must be a text"},
        {{{"method", "GE T"}}, "method is not a valid HTTP method"},
        {{{"connectTimeout", -1}}, "connectTimeout must be a number of milliseconds from 0 to 86400000"},
    };
    for (const auto& c : cases) {
        // A copy, as the rows are const. The URL added is in scope, so a refusal can come only
        // from the field under test; rows without a method show that it may be left out.
        json config = c.config;
        config["url"] = server.url("/x");
        auto answer = test::call_json(router, "plugin:http|fetch", {{"clientConfig", config}});
        if (c.refusal == nullptr) {
            EXPECT_EQ(answer.status, 200) << config.dump() << " => " << answer.body;
        } else {
            EXPECT_EQ(answer.status, 400) << config.dump();
            EXPECT_EQ(answer.body, c.refusal) << config.dump();
        }
    }
    EXPECT_EQ(server.requests, 0);
}

// libcurl itself reads only the lower-case http_proxy; the upper-case form
// must count as well.
TEST(HttpProxy, UpperCaseHttpProxyIsUsedAndNoProxyBypassesIt) {
    std::promise<std::string> seen;
    test::loopback_server proxy{[&](int fd, const std::string& head) {
        seen.set_value(head.substr(0, head.find("\r\n")));
        test::loopback_server::send_all(fd, "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
    }};
    // Clears the lower-case name so that only `HTTP_PROXY` can lead to the proxy, and both
    // no-proxy forms because the fixture's `NO_PROXY=*` may still be set.
    unsetenv("http_proxy");
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    setenv("HTTP_PROXY", proxy.url("").c_str(), 1);
    shell::command_router router;
    shell::http_service http;
    http.register_commands(router);
    auto run = [&](const std::string& url) {
        auto rid = test::body_json(
            test::call_json(router, "plugin:http|fetch", {{"clientConfig", {{"method", "GET"}, {"url", url}}}}));
        return test::call_json(router, "plugin:http|fetch_send", {{"rid", rid}});
    };
    auto answer = run("http://localhost:9/through-proxy");
    EXPECT_EQ(test::body_json(answer)["status"], 204) << answer.body;
    auto request_line = seen.get_future();
    ASSERT_EQ(request_line.wait_for(5s), std::future_status::ready);
    // A proxy is sent the full URL in the request line; a direct request would carry only
    // "/through-proxy".
    EXPECT_EQ(request_line.get(), "GET http://localhost:9/through-proxy HTTP/1.1");

    // Set after the service was built and already used, so the test also requires that the
    // variable is not read just once at construction.
    setenv("NO_PROXY", "localhost", 1);
    // Had the proxy been used, the command would answer 200 with 204 inside its body, and the
    // proxy would have counted a second request.
    EXPECT_EQ(run("http://localhost:9/direct").status, 500) << "straight to the closed port, not the proxy";
    EXPECT_EQ(proxy.requests, 1);
    unsetenv("HTTP_PROXY");
    unsetenv("NO_PROXY");
}

}  // namespace
