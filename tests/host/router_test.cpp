/*
 * Exercises the command router and the event bus without any service behind them. Commands go in
 * through run, which hands back the reply. The bus is reached from two sides: listeners come and
 * go through its router commands, while emit is called directly and a sink records the listener
 * ids and payloads.
 */
#include <gtest/gtest.h>

#include "shell/core/event_bus.hpp"
#include "shell/core/router.hpp"

using namespace ridgeward::shell;

namespace {

// Fits handlers that answer before dispatch returns, since the callback writes to a local variable
// by reference. A later reply would find that variable gone.
reply run(const command_router& router, const std::string& command, const std::string& body) {
    reply answer;
    router.dispatch(request{command, body, {}}, [&](reply r) { answer = std::move(r); });
    return answer;
}

}  // namespace

TEST(CommandRouter, RefusesUnknownCommandsAndBadBodies) {
    command_router router;
    // The handler returns its arguments, so the reply shows what was parsed. An empty body counts
    // as an empty object, while valid JSON that is no object, such as "[1]", is refused like
    // broken JSON.
    router.add("x|echo", sync_json_handler([](const json& args) -> result<json> { return args; }));
    EXPECT_EQ(run(router, "x|echo", R"({"a":1})").body, R"({"a":1})");
    EXPECT_EQ(run(router, "x|echo", "").body, "{}");
    EXPECT_EQ(run(router, "x|echo", "not json").status, 400);
    EXPECT_EQ(run(router, "x|echo", "[1]").status, 400);
    EXPECT_EQ(run(router, "x|missing", "{}").status, 404);
    // Adding a name twice throws and does not replace the first handler.
    EXPECT_THROW(router.add("x|echo", {}), std::logic_error);
}

TEST(CommandRouter, CapabilityCheckRunsFirst) {
    command_router router;
    bool ran = false;
    router.add("x|do", sync_json_handler([&](const json&) -> result<json> {
                   ran = true;
                   return json(nullptr);
               }));
    // Set after the command was added and still applied, so the check is made at dispatch and not
    // at registration.
    router.set_capability_check(
        [](const std::string& name) -> status { return error::forbidden("Command " + name + " not allowed"); });
    auto answer = run(router, "x|do", "{}");
    EXPECT_EQ(answer.status, 403);
    EXPECT_FALSE(ran);
}

TEST(EventBus, DeliversToListenersOfTheEventOnly) {
    command_router router;
    event_bus bus;
    bus.register_commands(router);
    std::vector<std::pair<std::uint64_t, json>> delivered;
    bus.set_sink(
        [&](std::uint64_t id, const std::string&, const json& payload) { delivered.emplace_back(id, payload); });
    // The handler number is the listener's id throughout: listen answers with it, the sink
    // receives it, and unlisten takes it as eventId.
    EXPECT_EQ(run(router, "plugin:event|listen", R"({"event":"menu-event","handler":7})").body, "7");
    run(router, "plugin:event|listen", R"({"event":"window-focus","handler":8})");
    bus.emit("menu-event", "user-guide");
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].first, 7u);
    EXPECT_EQ(delivered[0].second, "user-guide");
    run(router, "plugin:event|unlisten", R"({"event":"menu-event","eventId":7})");
    bus.emit("menu-event", "about");
    // Still one delivery, the one from before unlisten.
    EXPECT_EQ(delivered.size(), 1u);
    EXPECT_EQ(run(router, "plugin:event|listen", R"({"handler":1})").status, 400);
}
