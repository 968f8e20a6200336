/*
 * Builds the page's Content-Security-Policy from fixed directives plus the origins that the page
 * declares in a meta tag. content_security_policy_for reads the index page,
 * declared_connect_origins finds the tag by text search and keeps the tokens that is_origin
 * accepts, and content_security_policy appends them to connect-src. A missing page, tag or
 * attribute leaves connect-src at 'self'. The token check matters because origins enter the policy
 * unescaped: a ';' in one would begin a new directive.
 */
#include "content_policy.hpp"

#include <algorithm>
#include <cctype>

namespace ridgeward::shell {
namespace {

// Capitals are left out on purpose of the lower-case rule, so a host written with them is refused.
bool is_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// "http(s)://host[:port]" in lower case, host a name or an IPv4 address, or
// an IPv6 address in brackets.
bool is_origin(std::string_view token) {
    std::string_view rest;
    if (token.starts_with("https://")) {
        rest = token.substr(8);
    } else if (token.starts_with("http://")) {
        rest = token.substr(7);
    } else {
        return false;
    }
    std::size_t host_end = 0;
    if (rest.starts_with('[')) {
        host_end = rest.find(']');
        // host_end is the index of ']', so at least two characters must stand between the
        // brackets: "[::]" gives 3 and passes, "[:]" gives 2 and fails.
        if (host_end == std::string_view::npos || host_end < 3) return false;
        auto address = rest.substr(1, host_end - 1);
        if (!std::all_of(address.begin(), address.end(),
                         [](char c) { return c == ':' || std::isxdigit(static_cast<unsigned char>(c)); })) {
            return false;
        }
        // Steps past ']' so that the port starts at host_end for both kinds of host.
        ++host_end;
    } else {
        // Without a colon find returns npos, and min turns that into the full length.
        host_end = std::min(rest.find(':'), rest.size());
        auto host = rest.substr(0, host_end);
        if (host.empty() || host.front() == '.' || host.front() == '-' ||
            !std::all_of(host.begin(), host.end(), is_host_char)) {
            return false;
        }
    }
    auto port = rest.substr(host_end);
    if (port.empty()) return true;
    port.remove_prefix(1);  // ":"
    // The colon was already cut from port, so it is checked in rest; the index is valid because
    // port was not empty. One to five digits must follow, which also refuses a path after the
    // host.
    return rest[host_end] == ':' && !port.empty() && port.size() <= 5 &&
           std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<std::string> declared_connect_origins(std::string_view index_html) {
    // Only this exact spelling with double quotes is found, and only its first occurrence counts.
    const std::string name = "name=\"" + std::string(connect_origins_meta) + "\"";
    auto named = index_html.find(name);
    if (named == std::string_view::npos) return {};
    // Searching back for '<' and forward for '>' finds the tag around the name, so the attributes
    // may come in either order.
    auto tag_start = index_html.rfind('<', named);
    auto tag_end = index_html.find('>', named);
    if (tag_start == std::string_view::npos || tag_end == std::string_view::npos ||
        !index_html.substr(tag_start).starts_with("<meta ")) {
        return {};
    }
    // Limits the search to this tag, so the content of a later one is never taken.
    auto tag = index_html.substr(tag_start, tag_end - tag_start);
    constexpr std::string_view content = "content=\"";
    auto value_start = tag.find(content);
    if (value_start == std::string_view::npos) return {};
    value_start += content.size();
    auto value_end = tag.find('"', value_start);
    if (value_end == std::string_view::npos) return {};
    auto value = tag.substr(value_start, value_end - value_start);

    std::vector<std::string> origins;
    std::size_t at = 0;
    while (at < value.size()) {
        auto end = value.find(' ', at);
        if (end == std::string_view::npos) end = value.size();
        auto token = value.substr(at, end - at);
        // Origins keep the order of the page and each is listed once. Two spaces in a row give an
        // empty token, which is_origin refuses.
        if (is_origin(token) && std::find(origins.begin(), origins.end(), token) == origins.end()) {
            origins.emplace_back(token);
        }
        // After the last token this moves past the end, which stops the loop.
        at = end + 1;
    }
    return origins;
}

// Frames and workers of other origins, blob: and data: never run; the workers
// the page starts (the slide-deck and PDF report builders) are files of its
// own origin.
std::string content_security_policy(const std::vector<std::string>& connect_origins) {
    std::string connect = "'self'";
    for (const auto& origin : connect_origins) connect += " " + origin;
    return "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; connect-src " + connect +
           "; object-src 'none'; base-uri 'none'; form-action 'none'; frame-src 'none'; child-src 'none'; "
           "worker-src 'self'; frame-ancestors 'none'";
}

std::string content_security_policy_for(const page_source& page) {
    auto index = page.read("/index.html");
    return content_security_policy(index ? declared_connect_origins(*index) : std::vector<std::string>{});
}

}  // namespace ridgeward::shell
