#pragma once
// Address rules of the HTTP client and the link opener.

#include <string>

#include "shell/core/result.hpp"

namespace ridgeward::shell {

// The update service's https origin, a build setting shared with the page
// (RIDGEWARD_UPDATE_ORIGIN in CMake, VITE_VERSION_SERVICE_URL for the page).
extern const char* const update_origin;

class http_url_scope {
public:
    explicit http_url_scope(const std::string& https_origin = update_origin);

    // Allowed: plain http to "localhost" or 127.0.0.1 on any port, and any
    // path under the https origin. Everything else is refused before any
    // traffic. The URL is parsed, not matched as text, so user info, other
    // schemes and look-alike hosts do not pass.
    [[nodiscard]] status check(const std::string& url) const;

private:
    std::string origin_host_;
    long origin_port_ = 443;
};

// The opener rule: mailto:, tel:, http:// or https:// followed by a word
// character and at least one more character; a mail address names one
// mailbox and carries no fields but its subject and body.
[[nodiscard]] status check_openable(const std::string& address);

}  // namespace ridgeward::shell
