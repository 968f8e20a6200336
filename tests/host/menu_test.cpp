/*
 * Runs the host's menu set-up and its handling of menu choices against a fake window backend and a
 * real event bus. The set-up is judged by the menus the fake recorded or by the error that came
 * back, a choice by what the bus handed to its sink.
 */
#include <gtest/gtest.h>

#include "host/menu.hpp"

using namespace ridgeward;

namespace {

// Takes the place of the desktop window: window_exists decides whether "main" is found,
// menu_answer can make set_menu fail, and attached keeps the menus last accepted.
class fake_backend final : public shell::shell_backend {
public:
    bool window_exists = true;
    std::optional<shell::status> menu_answer;
    std::vector<shell::submenu> attached;

    shell::status open_window(const shell::window_options&, const shell::page_setup&) override {
        return shell::success();
    }
    bool has_window(std::string_view label) const override { return window_exists && label == "main"; }
    shell::status set_menu(std::string_view, const std::vector<shell::submenu>& menus) override {
        // An unset answer, or one that holds success, falls through to recording. An error returns
        // before that and leaves attached as it was.
        if (menu_answer && !*menu_answer) return *menu_answer;
        attached = menus;
        return shell::success();
    }
    void on_menu_choice(shell::menu_choice_fn) override {}
    void run() override {}
};

}  // namespace

TEST(HelpMenu, AttachedToWindowMainOnly) {
    fake_backend backend;
    ASSERT_TRUE(host::setup_hook(backend).ok());
    ASSERT_EQ(backend.attached.size(), 1u);
    const auto& help = backend.attached[0];
    EXPECT_EQ(help.label, "Help");
    ASSERT_EQ(help.entries.size(), 3u);
    EXPECT_EQ(help.entries[0].id, "user-guide");
    EXPECT_EQ(help.entries[0].label, "User Guide");
    EXPECT_EQ(help.entries[0].accelerator, "CmdOrCtrl+Shift+/");
    EXPECT_TRUE(help.entries[1].is_separator());
    EXPECT_EQ(help.entries[2].id, "about");
    EXPECT_EQ(help.entries[2].label, "About Ridgeward");

    // A missing window is no failure: the hook succeeds and attaches nothing.
    fake_backend windowless;
    windowless.window_exists = false;
    EXPECT_TRUE(host::setup_hook(windowless).ok());
    EXPECT_TRUE(windowless.attached.empty());

    fake_backend failing;
    failing.menu_answer = shell::error::failed("menu bar refused");
    auto answer = host::setup_hook(failing);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.err().message, "menu bar refused");
}

TEST(HelpMenu, ChoicesReachEveryMenuEventListener) {
    // A choice is emitted when its id is known and the window exists. "User-Guide" stays silent
    // because ids match by case, and the last row has a known id but no window.
    struct row {
        const char* id;
        bool window;
        bool emitted;
    };
    const row rows[] = {
        {"user-guide", true, true}, {"about", true, true}, {"User-Guide", true, false},
        {"", true, false},          {"quit", true, false}, {"user-guide", false, false},
    };
    for (const auto& each : rows) {
        fake_backend backend;
        backend.window_exists = each.window;
        shell::event_bus events;
        std::vector<std::pair<std::uint64_t, shell::json>> delivered;
        events.set_sink([&](std::uint64_t id, const std::string&, const shell::json& payload) {
            delivered.emplace_back(id, payload);
        });
        // Two listeners on one event, so a single choice must give two deliveries, in the order of
        // listening: 3, then 4.
        events.listen("menu-event", 3);
        events.listen("menu-event", 4);
        host::menu_event_handler(backend, events, each.id);
        if (!each.emitted) {
            EXPECT_TRUE(delivered.empty()) << each.id;
            continue;
        }
        ASSERT_EQ(delivered.size(), 2u) << each.id;
        // The payload is the bare id as a JSON string, with no object around it.
        EXPECT_EQ(delivered[0].second, shell::json(each.id));
        EXPECT_EQ(delivered[1].first, 4u);
    }
}
