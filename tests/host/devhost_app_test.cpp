/*
 * Exercises the test host's screening of a request's head, using an app built from real parts with
 * an empty page. Each row holds a request and the refusal expected for it, or none. The app must
 * be told its origin before screening, which the fixture does ahead of each test.
 */
#include <gtest/gtest.h>

#include "shell/core/event_bus.hpp"
#include "shell/devhost/devhost_app.hpp"

using namespace ridgeward;
using devhost::http_request;

namespace {

const std::string token = "0123456789abcdef";
const std::string origin = "http://127.0.0.1:8123";

// The app is initialised from the members above it, so it must stay declared after them.
struct devhost_parts_fixture : ::testing::Test {
    shell::embedded_page page{{}};
    shell::command_router router;
    shell::event_bus events;
    shell::picked_paths picked;
    shell::scripted_dialogs dialogs;
    devhost::event_stream stream;
    devhost::devhost_app app{{page, router, events, picked, dialogs, stream, {}}, token};

    // The origin is handed over separately from the constructor; the own-origin row compares
    // against exactly this value.
    void SetUp() override { app.set_origin(origin); }
};

// Leaves the request's last member empty, since screening has to decide on the head alone. Header
// names are given in lower case.
http_request head(std::string method, std::string path, std::string query = "",
                  std::map<std::string, std::string> headers = {}) {
    return {std::move(method), std::move(path), std::move(query), std::move(headers), {}};
}

// The checks the test host makes on a request's head, before any body is read.
TEST_F(devhost_parts_fixture, ScreenLetsInTheTokenAndTheOwnOriginOnly) {
    // The token counts in a header or a cookie, but in the query only for loading the page itself,
    // so the same query on /ipc/x or /__test/log is refused. The row announcing 62914560 bytes (60
    // MiB) must be refused on its missing token, and a foreign origin is refused although its
    // token is right.
    struct {
        http_request request;
        const char* refusal;  // nullptr: let in
        const char* why;
    } cases[] = {
        {head("POST", "/ipc/x", "", {{"x-ridgeward-token", token}}), nullptr, "token header"},
        {head("POST", "/ipc/x", "", {{"cookie", "a=1; ridgeward_token=" + token}}), nullptr, "token cookie"},
        {head("GET", "/", "token=" + token), nullptr, "the printed address sets the cookie"},
        {head("POST", "/ipc/x", "", {{"x-ridgeward-token", token}, {"origin", origin}}), nullptr, "own origin"},
        {head("POST", "/ipc/x", "", {{"content-length", "62914560"}}), "Missing or wrong ridgeward-devhost token",
         "no token, a large body announced"},
        {head("POST", "/ipc/x", "", {{"x-ridgeward-token", token + "0"}}), "Missing or wrong ridgeward-devhost token",
         "wrong token"},
        {head("POST", "/ipc/x", "token=" + token), "Missing or wrong ridgeward-devhost token",
         "a query token is for the page load only"},
        {head("GET", "/__test/log", "token=" + token), "Missing or wrong ridgeward-devhost token",
         "nor for the test endpoints"},
        {head("POST", "/ipc/x", "", {{"x-ridgeward-token", token}, {"origin", "http://127.0.0.1:9999"}}),
         "Requests from origin http://127.0.0.1:9999 are refused", "another origin, even with the token"},
    };
    for (const auto& c : cases) {
        auto refused = app.screen(c.request);
        if (c.refusal == nullptr) {
            EXPECT_FALSE(refused) << c.why << ": " << refused->body;
            // An accepted request has no refusal to inspect, so the checks below must be skipped.
            continue;
        }
        // Stops here if the request was let in, because the next lines dereference the refusal.
        ASSERT_TRUE(refused) << c.why;
        EXPECT_EQ(refused->status, 403) << c.why;
        EXPECT_EQ(refused->body, c.refusal) << c.why;
    }
}

}  // namespace
