#pragma once
// The custom scheme that serves the stored page and carries the command
// bridge (POST /ipc/<command>) in the window.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "shell/core/shell_backend.hpp"

namespace ridgeward::gtk {

class page_scheme {
public:
    // `origin` is "<scheme>://<host>"; `is_main_view` says whether a web view
    // is the one of window "main".
    page_scheme(const shell::page_setup& page, std::string scheme, std::string host,
                std::function<bool(WebKitWebView*)> is_main_view);

    // Registers the scheme on the context as secure and CORS-enabled, so the
    // page is a secure context (WebCrypto, randomUUID) and can fetch.
    void install(WebKitWebContext* context);

    [[nodiscard]] std::string origin() const { return scheme_ + "://" + host_; }

private:
    static void on_request(WebKitURISchemeRequest* request, gpointer self);
    void serve(WebKitURISchemeRequest* request);
    void run_command(WebKitURISchemeRequest* request, const std::string& path);

    const shell::page_setup& page_;
    std::string scheme_;
    std::string host_;
    std::function<bool(WebKitWebView*)> is_main_view_;
};

}  // namespace ridgeward::gtk
