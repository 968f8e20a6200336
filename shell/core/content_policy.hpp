#pragma once
// The content security policy that both hosts send with every answer. It
// lets the page run only what it is built of: its own script files (no
// inline script, no eval), its own styles, images and fonts, requests to
// itself (the command bridge, the test host's event stream) and to the
// services the page build declares, and no plugin, frame or worker at all.
// Inline styles stay allowed: the page sets them, and they run no code.
//
// The services come from the page build (`declared_connect_origins`): the
// exchange-rate service is a page build setting, and test builds point it at
// a loopback stub. The update service is reached through the host's HTTP
// command, so it needs no entry.

#include <string>
#include <string_view>
#include <vector>

#include "stored_files.hpp"

namespace ridgeward::shell {

// The page build names the origins its own code fetches from in its
// index.html: <meta name="ridgeward-connect-src" content="ORIGIN ...">.
inline constexpr std::string_view connect_origins_meta = "ridgeward-connect-src";

// The origins (scheme://host[:port], http or https) declared in `index_html`;
// anything else in the list is left out, so no text there can widen the
// policy beyond a fetch origin.
[[nodiscard]] std::vector<std::string> declared_connect_origins(std::string_view index_html);

// The policy with `connect_origins` allowed besides the page's own origin.
[[nodiscard]] std::string content_security_policy(const std::vector<std::string>& connect_origins);

// The policy for the stored page, from its index.html.
[[nodiscard]] std::string content_security_policy_for(const page_source& page);

}  // namespace ridgeward::shell
