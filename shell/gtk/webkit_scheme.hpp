#pragma once
// The custom scheme that serves the stored page and carries the command
// bridge (POST /ipc/<command>) in the window.

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "shell/core/shell_backend.hpp"

namespace ridgeward::gtk {

class page_scheme {
public:
    // `origin` is "<scheme>://<host>"; `is_main_view` says whether a web view
    // is the one of window "main"; `body_secret` marks the command bodies
    // the page script made plain (a random text no page code may know).
    page_scheme(const shell::page_setup& page, std::string scheme, std::string host,
                std::function<bool(WebKitWebView*)> is_main_view, std::string body_secret);

    // Registers the scheme on the context as secure and CORS-enabled, so the
    // page is a secure context (WebCrypto, randomUUID) and can fetch.
    void install(WebKitWebContext* context);

    [[nodiscard]] std::string origin() const { return scheme_ + "://" + host_; }

    // The script every frame of the page gets at document start, which makes
    // command bodies plain bytes and marks them with this scheme's secret.
    [[nodiscard]] std::string plain_body_script() const;

private:
    static void on_request(WebKitURISchemeRequest* request, gpointer self);
    void serve(WebKitURISchemeRequest* request);
    void run_command(WebKitURISchemeRequest* request, const std::string& path);
    void finish(WebKitURISchemeRequest* request, int status, const std::string& content_type, std::string body) const;
    void refuse(WebKitURISchemeRequest* request, int status, const std::string& text) const;

    const shell::page_setup& page_;
    std::string scheme_;
    std::string host_;
    std::function<bool(WebKitWebView*)> is_main_view_;
    // Shared with answers that finish after a command ran elsewhere.
    std::shared_ptr<const std::string> policy_;
    std::string body_secret_;
};

}  // namespace ridgeward::gtk
