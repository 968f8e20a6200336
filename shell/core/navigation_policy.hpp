#pragma once
// Where the window's web view may go: it stays on the page's own origin,
// its frames included (WebKitGTK does not say which frame a navigation is
// for, and the page has none of another origin).
// A link to an http or https address that the user follows is handed to the
// link opener instead; every other navigation away is refused, and no new
// window is ever opened.

#include <string_view>

namespace ridgeward::shell {

enum class navigation_verdict {
    allow,
    refuse,
    open_with_link_opener,  // refuse, and hand the address to "plugin:shell|open"
};

struct navigation {
    std::string_view target;  // the address the web view would load
    bool link_click = false;  // the navigation follows a link that was clicked
    bool new_window = false;  // it would open a new window
};

// `own_origin` is "<scheme>://<host>" of the stored page.
[[nodiscard]] navigation_verdict decide_navigation(std::string_view own_origin, const navigation& wanted);

}  // namespace ridgeward::shell
