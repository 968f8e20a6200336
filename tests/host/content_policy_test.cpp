/*
 * Tests how the page's own declaration of fetch origins turns into a content security policy. The
 * first test feeds HTML to the parser and compares the origins it keeps; the second goes the whole
 * way from a page source to the finished policy string.
 */
#include <gtest/gtest.h>

#include "shell/core/content_policy.hpp"

using namespace ridgeward::shell;

namespace {

// A page source with a single file: /index.html gives the stored text and other paths give
// nothing.
class one_page final : public page_source {
public:
    explicit one_page(std::string index) : index_(std::move(index)) {}
    [[nodiscard]] std::optional<std::string> read(std::string_view path) const override {
        if (path == "/index.html") return index_;
        return std::nullopt;
    }

private:
    std::string index_;
};

// Places content unescaped in the meta element's attribute, so a case must not contain a double
// quote.
std::string with_meta(const std::string& content) {
    return "<!doctype html><html><head><meta charset=\"UTF-8\" />\n"
           "    <meta name=\"ridgeward-connect-src\" content=\"" +
           content + "\">\n<title>Ridgeward</title></head><body></body></html>";
}

// Guards against the page build's list widening the policy beyond fetch origins.
TEST(ContentPolicy, TakesOnlyHttpOriginsFromThePagesDeclaration) {
    using origins = std::vector<std::string>;
    struct {
        std::string html;
        origins expected;
        const char* why;
    } cases[] = {
        {with_meta("https://api.exchangerate-api.com"), {"https://api.exchangerate-api.com"}, "the release build"},
        {with_meta("http://127.0.0.1:9"), {"http://127.0.0.1:9"}, "a test build's loopback stub"},
        {with_meta("http://[::1]:8080 https://a.example https://a.example"),
         {"http://[::1]:8080", "https://a.example"},
         "IPv6, repeats dropped"},
        {with_meta(""), {}, "none declared"},
        {"<html><head><title>probe</title></head></html>", {}, "no declaration"},
        {with_meta("https://a.example; script-src *"), {}, "a directive slipped in"},
        {with_meta("https://a.example 'unsafe-eval' * data: blob: javascript:alert(1)"),
         {"https://a.example"},
         "keywords, wildcards and other schemes"},
        {with_meta(
             "https://a.example/v4/latest https://A.example ftp://a.example https://.example https://a.example:x"),
         {},
         "paths, upper case, other schemes, bad hosts and ports"},
        {with_meta("https://a.example:65535 http://b-c.example:80"),
         {"https://a.example:65535", "http://b-c.example:80"},
         "ports"},
        {"<p name=\"ridgeward-connect-src\" content=\"https://a.example\"></p>", {}, "not a meta element"},
    };
    for (const auto& c : cases) EXPECT_EQ(declared_connect_origins(c.html), c.expected) << c.why;
}

// The policy is compared as a whole string, so a change to a directive or to their order has to be
// made here as well.
TEST(ContentPolicy, AllowsThePagesOwnFilesAndDeclaredServicesOnly) {
    EXPECT_EQ(content_security_policy_for(one_page(with_meta("https://api.exchangerate-api.com"))),
              "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
              "connect-src 'self' https://api.exchangerate-api.com; object-src 'none'; base-uri 'none'; "
              "form-action 'none'; frame-src 'none'; child-src 'none'; worker-src 'self'; frame-ancestors 'none'");
    // With no origins, connect-src must end right after 'self'; the semicolon in the searched text
    // proves that nothing follows it.
    EXPECT_NE(content_security_policy({}).find("connect-src 'self'; "), std::string::npos);
}

}  // namespace
