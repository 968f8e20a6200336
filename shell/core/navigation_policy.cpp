/*
 * Decides by the first rule that matches, from the target's text and the two flags alone; what no
 * rule accepts is refused.
 */
#include "navigation_policy.hpp"

namespace ridgeward::shell {

namespace {

bool on_origin(std::string_view origin, std::string_view target) {
    if (!target.starts_with(origin)) return false;
    auto rest = target.substr(origin.size());
    // "ridgeward://localhost.example" or "...localhost:81" is another origin.
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool is_web_address(std::string_view target) {
    return target.starts_with("http://") || target.starts_with("https://");
}

}  // namespace

navigation_verdict decide_navigation(std::string_view own_origin, const navigation& wanted) {
    // Tested first, so neither the page's own origin nor a clicked web link can open a new window.
    if (wanted.new_window) return navigation_verdict::refuse;
    if (on_origin(own_origin, wanted.target)) return navigation_verdict::allow;
    if (wanted.link_click && is_web_address(wanted.target)) return navigation_verdict::open_with_link_opener;
    return navigation_verdict::refuse;
}

}  // namespace ridgeward::shell
