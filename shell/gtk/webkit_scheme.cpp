/*
 * Answers the requests the web view makes on the custom scheme. WebKit calls on_request, which
 * passes the request to serve; that checks host, method and path in this order, then either takes
 * held bytes by ticket or looks up the stored page. Refusals and successes alike leave through
 * finish and answer, so they all carry the page's content security policy and the common headers.
 * WebKit holds the page_scheme as a bare pointer, so the object must outlive any request the
 * context can still deliver.
 */
#include "webkit_scheme.hpp"

#include "glib_handles.hpp"
#include "reply_stream.hpp"
#include "shell/core/command.hpp"
#include "shell/core/content_policy.hpp"

namespace ridgeward::gtk {
namespace {

void answer(WebKitURISchemeRequest* request, const std::string& policy, int status, const std::string& content_type,
            std::string body) {
    // Measured before the move below, after which the string no longer tells the length that
    // WebKit is given with the stream.
    const auto size = static_cast<gint64>(body.size());
    auto stream = reply_stream_new(std::move(body));
    gobject_ptr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    // The content type given above is not among the headers the page can
    // read, so it goes there too, with the headers every answer carries.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
    for (const auto& [name, value] : shell::common_response_headers) {
        soup_message_headers_replace(headers, std::string(name).c_str(), std::string(value).c_str());
    }
    // Set after the loop and with replace, so this policy wins should the common headers ever hold
    // one of the same name.
    soup_message_headers_replace(headers, "Content-Security-Policy", policy.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes them
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

// Keeps only a reference to the page setup, which must therefore outlive this object. The policy
// is built once here, so a later change to the setup would not reach it.
page_scheme::page_scheme(const shell::page_setup& page, std::string scheme, std::string host,
                         std::shared_ptr<answer_tickets> tickets)
    : page_(page),
      scheme_(std::move(scheme)),
      host_(std::move(host)),
      policy_(shell::content_security_policy_for(page.page)),
      tickets_(std::move(tickets)) {}

void page_scheme::finish(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                         std::string body) const {
    answer(request, policy_, status, content_type, std::move(body));
}

void page_scheme::refuse(WebKitURISchemeRequest* request, int status, const std::string& text) const {
    finish(request, status, "text/plain; charset=utf-8", text);
}

void page_scheme::install(WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(context, scheme_.c_str(), &page_scheme::on_request, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme_.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme_.c_str());
}

void page_scheme::on_request(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<page_scheme*>(self)->serve(request);
}

void page_scheme::serve(WebKitURISchemeRequest* request) {
    guri_ptr uri(g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr));
    // A URI that does not parse gives null here, just like one without a host, and both end in the
    // 404 below.
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    if (host == nullptr || host_ != host) return refuse(request, 404, "Unknown host");
    // Only GETs, whose requests carry no body: WebKitGTK 2.50 crashes the
    // program when a scheme handler reads a Blob body, so no body is ever
    // read. Commands come through the window's message handler instead.
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method == nullptr || std::string_view(method) != "GET") {
        return refuse(request, 405, "Only GET is served here; commands go through the window's message handler");
    }
    std::string path = webkit_uri_scheme_request_get_path(request);
    // Only GETs get this far. Without this line a GET under /ipc/ would be looked up as a stored
    // page instead of being told where commands go.
    if (path.starts_with("/ipc/")) return refuse(request, 405, "Commands go through the window's message handler");
    if (path.starts_with(answer_path_prefix))
        return hand_over(request, std::string_view(path).substr(answer_path_prefix.size()));
    auto page = shell::serve_page(page_.page, path);
    finish(request, page.status, page.content_type, std::move(page.body));
}

// The ticket is a view into serve's local path, so it is valid only during this call.
void page_scheme::hand_over(WebKitURISchemeRequest* request, std::string_view ticket) {
    auto bytes = tickets_->take(ticket);
    if (!bytes)
        return refuse(request, 404, "No answer is held under this ticket: it is unknown, read already or lapsed");
    finish(request, 200, "application/octet-stream", std::move(*bytes));
}

}  // namespace ridgeward::gtk
