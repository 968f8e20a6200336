/*
 * Puts a table of wanted addresses to decide_navigation for one fixed origin and compares the
 * verdicts: stay in the window, go to the link opener, or be refused.
 */
#include <gtest/gtest.h>

#include "shell/core/navigation_policy.hpp"

using namespace ridgeward::shell;

// Guards against the window being navigated away from its own origin.
TEST(NavigationPolicy, KeepsTheWindowOnItsOwnOrigin) {
    constexpr std::string_view origin = "ridgeward://localhost";
    using v = navigation_verdict;
    struct {
        navigation wanted;
        navigation_verdict verdict;
        const char* why;
    } cases[] = {
        {{"ridgeward://localhost/"}, v::allow, "the page itself"},
        {{"ridgeward://localhost/settings?x=1"}, v::allow, "a route of the page"},
        {{"ridgeward://localhost"}, v::allow, "the origin alone"},
        {{"ridgeward://localhost.example/"}, v::refuse, "a host that only starts like ours"},
        {{"ridgeward://localhost:8080/"}, v::refuse, "another port"},
        {{"https://evil.example/"}, v::refuse, "a remote page by script"},
        {{"http://127.0.0.1:9/", true}, v::open_with_link_opener, "a clicked web link"},
        {{"https://kelvane.example/download", true}, v::open_with_link_opener, "a clicked https link"},
        {{"file:///etc/passwd", true}, v::refuse, "a clicked file link"},
        {{"data:text/html,<p>x"}, v::refuse, "a data address"},
        {{"about:blank"}, v::refuse, "a blank top-level page"},
        {{"https://evil.example/", true, true}, v::refuse, "a link that opens a new window"},
        {{"ridgeward://localhost/", false, true}, v::refuse, "a new window of our own page"},
    };
    for (const auto& c : cases) EXPECT_EQ(decide_navigation(origin, c.wanted), c.verdict) << c.why;
}
