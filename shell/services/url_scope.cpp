/*
 * Decides which addresses the HTTP client may reach and which ones the link opener may open.
 * http_url_scope splits the configured origin with libcurl once, at construction, and check splits
 * each requested URL the same way, so both sides compare as parsed host and port. check_openable
 * works on the text itself: a pattern picks the schemes, then mail addresses go through a stricter
 * field-by-field test.
 */
#include "url_scope.hpp"

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string_view>

#ifndef RIDGEWARD_UPDATE_ORIGIN
#define RIDGEWARD_UPDATE_ORIGIN "https://updates.kelvane.com"
#endif

namespace ridgeward::shell {

const char* const update_origin = RIDGEWARD_UPDATE_ORIGIN;

namespace {

struct parsed_url {
    std::string scheme, host, user, password;
    long port = 0;
};

std::optional<parsed_url> parse(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    // Flags of 0 make libcurl refuse text without a scheme instead of guessing one.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto part = [&](CURLUPart which, unsigned flags = 0) -> std::optional<std::string> {
        char* text = nullptr;
        if (curl_url_get(handle.get(), which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
        std::string value(text);
        curl_free(text);
        return value;
    };
    parsed_url out;
    out.scheme = part(CURLUPART_SCHEME).value_or("");
    out.host = part(CURLUPART_HOST).value_or("");
    out.user = part(CURLUPART_USER).value_or("");
    out.password = part(CURLUPART_PASSWORD).value_or("");
    // The default-port flag fills in 443 for an https URL without a port, so it equals one that
    // writes :443, while :8443 differs.
    out.port = std::stol(part(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("0"));
    for (auto& c : out.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Mail programs act on more fields of a mail address than its subject and
// body (some attach the files that "attach" names), so a mail address may
// carry one mailbox and those two fields only, each at most once.
bool is_plain_mail_address(std::string_view address) {
    static const std::regex mailbox(R"([A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+)");
    auto rest = address.substr(std::string_view("mailto:").size());
    auto question = rest.find('?');
    auto to = rest.substr(0, question);
    if (!std::regex_match(to.begin(), to.end(), mailbox) || rest.find('#') != std::string_view::npos) return false;
    if (question == std::string_view::npos) return true;
    std::set<std::string> seen;
    auto fields = rest.substr(question + 1);
    // The bound includes the end, so an empty last field is examined too: "subject=x&" has length
    // 10, the second pass starts at 10, finds no "=" and the address is refused.
    for (std::size_t start = 0; start <= fields.size();) {
        auto end = std::min(fields.find('&', start), fields.size());
        auto field = fields.substr(start, end - start);
        auto equals = field.find('=');
        if (equals == std::string_view::npos) return false;
        std::string name(field.substr(0, equals));
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Names are compared undecoded and in lower case: "Subject=a&subject=b" fails as a repeat,
        // "%73ubject=a" as an unknown name.
        if ((name != "subject" && name != "body") || !seen.insert(name).second) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// An origin that does not parse or is not https leaves origin_host_ empty, and check then lets
// only loopback addresses through.
http_url_scope::http_url_scope(const std::string& https_origin) {
    if (auto origin = parse(https_origin); origin && origin->scheme == "https") {
        origin_host_ = origin->host;
        origin_port_ = origin->port;
    }
}

status http_url_scope::check(const std::string& url) const {
    auto parsed = parse(url);
    if (!parsed) return error::bad_request("The address is not a valid URL", "http");
    bool plain_loopback = parsed->scheme == "http" && (parsed->host == "localhost" || parsed->host == "127.0.0.1");
    bool update_service = parsed->scheme == "https" && !origin_host_.empty() && parsed->host == origin_host_ &&
                          parsed->port == origin_port_;
    if ((plain_loopback || update_service) && parsed->user.empty() && parsed->password.empty()) return success();
    return error::forbidden("The address is outside the allowed URL scope", "http");
}

status check_openable(const std::string& address) {
    static const std::regex rule(R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
    // The length 3 is needed because the set begins with a NUL, which would otherwise end the
    // literal and leave nothing to search for.
    if (address.find_first_of(std::string("\0\r\n", 3)) != std::string::npos || !std::regex_search(address, rule)) {
        return error::forbidden("Only http, https, mailto and tel addresses can be opened", "shell");
    }
    // The pattern knows lower-case schemes only, so "MAILTO:" has already been refused and this
    // case-sensitive test misses no mail address.
    if (address.starts_with("mailto:") && !is_plain_mail_address(address)) {
        return error::forbidden("A mail address may carry only one mailbox, a subject and a body", "shell");
    }
    return success();
}

}  // namespace ridgeward::shell
