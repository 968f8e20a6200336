#include "webkit_scheme.hpp"

#include <algorithm>
#include <cctype>

#include "glib_handles.hpp"
#include "gtk_compat.hpp"
#include "main_thread.hpp"
#include "reply_stream.hpp"
#include "shell/core/command.hpp"
#include "shell/core/content_policy.hpp"
#include "shell/core/secrets.hpp"

namespace ridgeward::gtk {
namespace {

constexpr gsize max_body = shell::max_command_body;

void answer(WebKitURISchemeRequest* request, const std::string& policy, int status, const std::string& content_type,
            std::string body) {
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
    soup_message_headers_replace(headers, "Content-Security-Policy", policy.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes them
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

std::map<std::string, std::string> headers_of(WebKitURISchemeRequest* request) {
    std::map<std::string, std::string> headers;
    SoupMessageHeaders* soup_headers = webkit_uri_scheme_request_get_http_headers(request);
    if (soup_headers == nullptr) return headers;
    soup_message_headers_foreach(
        soup_headers,
        [](const char* name, const char* value, gpointer data) {
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            (*static_cast<std::map<std::string, std::string>*>(data))[lower] = value;
        },
        &headers);
    return headers;
}

// Reads the whole body; nothing if it is larger than the limit or unreadable.
std::optional<std::string> read_body(WebKitURISchemeRequest* request, bool& too_large) {
    too_large = false;
    gobject_ptr<GInputStream> stream(webkit_uri_scheme_request_get_http_body(request));
    std::string body;
    if (!stream) return body;
    char chunk[64 * 1024];
    for (;;) {
        GError* raw_error = nullptr;
        gssize got = g_input_stream_read(stream.get(), chunk, sizeof chunk, nullptr, &raw_error);
        gerror_ptr failure(raw_error);
        if (got < 0) return std::nullopt;
        if (got == 0) return body;
        if (body.size() + static_cast<gsize>(got) > max_body) {
            too_large = true;
            return std::nullopt;
        }
        body.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

page_scheme::page_scheme(const shell::page_setup& page, std::string scheme, std::string host,
                         std::function<bool(WebKitWebView*)> is_main_view, std::string body_secret)
    : page_(page),
      scheme_(std::move(scheme)),
      host_(std::move(host)),
      is_main_view_(std::move(is_main_view)),
      policy_(std::make_shared<const std::string>(shell::content_security_policy_for(page.page))),
      body_secret_(std::move(body_secret)) {}

std::string page_scheme::plain_body_script() const {
    return compat::plain_body_script(body_secret_);
}

void page_scheme::finish(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                         std::string body) const {
    answer(request, *policy_, status, content_type, std::move(body));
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
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    if (host == nullptr || host_ != host) return refuse(request, 404, "Unknown host");
    std::string path = webkit_uri_scheme_request_get_path(request);
    if (path.starts_with("/ipc/")) return run_command(request, path);
    auto page = shell::serve_page(page_.page, path);
    finish(request, page.status, page.content_type, std::move(page.body));
}

void page_scheme::run_command(WebKitURISchemeRequest* request, const std::string& path) {
    // Only the stored page of window "main" may run commands: its own web
    // view, showing our origin, and a request carrying that origin.
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const char* shown = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
    if (view == nullptr || !is_main_view_(view) || shown == nullptr ||
        !std::string_view(shown).starts_with(origin() + "/")) {
        return refuse(request, 403, "Commands are accepted only from the page of window main");
    }
    auto headers = headers_of(request);
    if (auto sender = headers.find("origin"); sender != headers.end() && sender->second != origin()) {
        return refuse(request, 403, "Requests from origin " + sender->second + " are refused");
    }
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    if (method == nullptr || std::string_view(method) != "POST") {
        return refuse(request, 405, "Commands are sent with POST");
    }
    auto command = shell::percent_decode(std::string_view(path).substr(5));
    if (!command || command->empty()) return refuse(request, 400, "Malformed command name");
    // Only the page script's plain bodies are safe to read (see gtk_compat.hpp).
    auto marker = headers.find(compat::checked_body_header);
    if (marker == headers.end() || !shell::same_secret(marker->second, body_secret_)) {
        return refuse(request, 400, "Commands are sent with the page's fetch, with a text or bytes body");
    }
    headers.erase(marker);
    bool too_large = false;
    auto body = read_body(request, too_large);
    if (!body) {
        return too_large ? refuse(request, 413,
                                  "Request body larger than the limit of " + std::to_string(max_body) + " bytes")
                         : refuse(request, 400, "The request body could not be read");
    }

    auto pending = retain(request);
    page_.router.dispatch(
        shell::request{*command, std::move(*body), std::move(headers)},
        [policy = policy_,
         pending = std::shared_ptr<WebKitURISchemeRequest>(pending.release(), gobject_unref())](shell::reply reply) {
            // Services may answer on their own threads.
            run_on_main([policy, pending, reply = std::move(reply)]() mutable {
                answer(pending.get(), *policy, reply.status, reply.content_type, std::move(reply.body));
            });
        });
}

}  // namespace ridgeward::gtk
