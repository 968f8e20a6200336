#pragma once
// The custom scheme that serves the stored page to the window, and the bytes
// answers of its command channel by ticket: GETs only (commands go through
// command_channel.hpp).

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "answer_tickets.hpp"
#include "shell/core/shell_backend.hpp"

namespace ridgeward::gtk {

class page_scheme {
public:
    // The origin is "<scheme>://<host>".
    page_scheme(const shell::page_setup& page, std::string scheme, std::string host,
                std::shared_ptr<answer_tickets> tickets);

    // Registers the scheme on the context as secure and CORS-enabled, so the
    // page is a secure context (WebCrypto, randomUUID) and can fetch.
    void install(WebKitWebContext* context);

    [[nodiscard]] std::string origin() const { return scheme_ + "://" + host_; }

private:
    static void on_request(WebKitURISchemeRequest* request, gpointer self);
    void serve(WebKitURISchemeRequest* request);
    void hand_over(WebKitURISchemeRequest* request, std::string_view ticket);
    void finish(WebKitURISchemeRequest* request, int status, const std::string& content_type, std::string body) const;
    void refuse(WebKitURISchemeRequest* request, int status, const std::string& text) const;

    const shell::page_setup& page_;
    std::string scheme_;
    std::string host_;
    std::string policy_;
    std::shared_ptr<answer_tickets> tickets_;
};

}  // namespace ridgeward::gtk
