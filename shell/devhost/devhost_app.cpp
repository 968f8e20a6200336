/*
 * Answers the test host's HTTP requests. handle() first applies screen(), then goes by path:
 * commands under /ipc/, test endpoints under /__test/, the generated page script, the event
 * stream, and otherwise a file of the page. Serving index.html as a document raises the page load
 * number, the script tag put into it carries that number, and the script makes the page send it
 * with its commands, so run_command() can tell the current page from a replaced one. Connection
 * threads share this object, hence the atomic counter.
 */
#include "devhost_app.hpp"

#include <charconv>
#include <future>

#include "shell/core/host_events.hpp"
#include "shell/core/page_json.hpp"
#include "shell/core/secrets.hpp"

namespace ridgeward::devhost {
namespace {

using shell::json;

http_response json_answer(const json& value) {
    http_response response;
    response.content_type = "application/json";
    // The replace handler matters here: a logged string is cut at 300 bytes, which may split a
    // UTF-8 character, and the default handler would throw on that.
    response.body = value.dump(-1, ' ', false, json::error_handler_t::replace);
    return response;
}

http_response from_reply(shell::reply reply) {
    http_response response;
    response.status = reply.status;
    response.content_type = std::move(reply.content_type);
    response.body = std::move(reply.body);
    return response;
}

}  // namespace

std::string devhost_page_script(std::uint64_t page_load) {
    // The bridge sends these headers with every command of this page load.
    std::string headers =
        "window.__RIDGEWARD__ = window.__RIDGEWARD__ || {};\n"
        "window.__RIDGEWARD__.commandHeaders = {'X-Ridgeward-Page': '" +
        std::to_string(page_load) + "'};\n";
    return headers + R"JS((function () {
  var host = window.__RIDGEWARD__;
  var events = new EventSource('/__events');
  events.onmessage = function (message) {
    var item = JSON.parse(message.data);
    if (host.deliver) host.deliver(item.id, item.event, item.payload);
  };
})();)JS";
}

devhost_app::devhost_app(devhost_parts parts, std::string token) : parts_(std::move(parts)), token_(std::move(token)) {}

bool devhost_app::carries_token(const http_request& request) const {
    // The header decides alone when present: a wrong header is refused even if the cookie is
    // right. same_secret() does the comparison in place of ==.
    if (auto header = request.header(token_header)) return shell::same_secret(*header, token_);
    if (auto cookie = request.cookie(token_cookie)) return shell::same_secret(*cookie, token_);
    return false;
}

std::string devhost_app::with_page_scripts(const std::string& html, std::uint64_t page_load) {
    // A file of the page's own origin: the content security policy runs no
    // inline script. Its address names the page load its commands carry.
    std::string tag =
        "<script src=\"" + std::string(page_scripts_path) + "?page=" + std::to_string(page_load) + "\"></script>";
    // The tag goes right after the opening head tag, attributes included, so it runs before the
    // page's own scripts there: "<head><title>" becomes "<head>", the tag, "<title>". Without a
    // head it goes in front of everything.
    auto head = html.find("<head");
    if (head != std::string::npos) {
        auto close = html.find('>', head);
        if (close != std::string::npos) return html.substr(0, close + 1) + tag + html.substr(close + 1);
    }
    return tag + html;
}

std::string devhost_app::page_scripts(std::uint64_t page_load) const {
    std::string source = devhost_page_script(page_load);
    for (const auto& script : parts_.scripts) source += "\n" + script;
    return source + "\n";
}

std::optional<http_response> devhost_app::screen(const http_request& head) const {
    // A request without an Origin header is not refused here, but it still has to pass the token
    // check below.
    if (auto origin = head.header("origin"); origin && *origin != origin_) {
        return http_response::text(403, "Requests from origin " + *origin + " are refused");
    }
    if (carries_token(head) || is_page_load_with_token(head)) return std::nullopt;
    return http_response::text(403, "Missing or wrong ridgeward-devhost token");
}

// The address printed at start: a GET of the page with ?token=, which sets the cookie.
bool devhost_app::is_page_load_with_token(const http_request& request) const {
    auto query_token = request.query_param("token");
    // The query token opens page paths only. Commands and the /__ endpoints need the header or the
    // cookie, even with the right token in their address.
    return request.method == "GET" && query_token && shell::same_secret(*query_token, token_) &&
           !request.path.starts_with("/ipc/") && !request.path.starts_with("/__");
}

http_response devhost_app::handle(const http_request& request) {
    if (auto refused = screen(request)) return std::move(*refused);
    // The request has passed screen(), so if neither header nor cookie carries the token, it came
    // in the query, and the answer has to set the cookie for the requests that follow.
    bool page_load_with_token = !carries_token(request);

    if (request.path.starts_with("/ipc/")) return run_command(request);
    if (request.path.starts_with("/__test/")) return test_endpoint(request);
    if (request.path == page_scripts_path) {
        if (request.method != "GET" && request.method != "HEAD") return http_response::text(405, "Use GET");
        http_response response;
        response.content_type = "text/javascript; charset=utf-8";
        // A load number that is not a number names no page: its commands are refused as replaced.
        std::uint64_t load = 0;
        if (auto named = request.query_param("page")) {
            // load stays 0 when no digits lead the text or the number overflows.
            std::from_chars(named->data(), named->data() + named->size(), load);
        }
        response.body = page_scripts(load);
        return response;
    }
    if (request.path == "/__events") {
        http_response response;
        response.content_type = "text/event-stream";
        // The callback runs after handle() has returned, on the connection's thread, so it
        // captures this object and nothing of the request.
        response.stream = [this](stream_writer& writer) { parts_.stream.serve(writer); };
        return response;
    }
    if (request.method != "GET" && request.method != "HEAD") {
        return http_response::text(405, "Only GET serves the page");
    }
    return serve_page(request, page_load_with_token);
}

http_response devhost_app::run_command(const http_request& request) {
    if (request.method != "POST") return http_response::text(405, "Commands are sent with POST");
    // Drops the five characters of "/ipc/" and decodes the rest: "/ipc/read%5Ffile" names the
    // command "read_file".
    auto command = shell::percent_decode(request.path.substr(5));
    if (!command || command->empty()) return http_response::text(400, "Malformed command name");
    // Scripts and tests send no page header; only pages are replaced.
    if (auto page = request.header(page_load_header); page && *page != std::to_string(page_load_.load())) {
        std::string refused =
            "This page was replaced by a newer load of the page on this test host; reload it to go on (";
        return http_response::text(409, refused + *command + " refused)");
    }

    shell::request call{*command, request.body, request.headers};
    // Logged before the dispatch, which takes the request by move; a command that fails or never
    // answers is in the log all the same.
    log_.record(call);
    std::promise<shell::reply> answered;
    auto answer = answered.get_future();
    // respond may run later on a service's thread; this connection waits.
    parts_.router.dispatch(std::move(call), [&answered](shell::reply reply) { answered.set_value(std::move(reply)); });
    return from_reply(answer.get());
}

http_response devhost_app::serve_page(const http_request& request, bool set_cookie) {
    auto page = shell::serve_page(parts_.page, request.path);
    http_response response;
    response.status = page.status;
    response.content_type = page.content_type;
    if (page.is_html() && page.status == 200) {
        // A document (re)load: listeners of the previous page are gone with
        // it. Other requests that fall back to index.html (the browser's own
        // favicon fetch) leave the running page's listeners alone.
        auto destination = request.header("sec-fetch-dest");
        std::uint64_t load = page_load_.load();
        // A client that does not send Sec-Fetch-Dest counts as loading a document, so such a fetch
        // of index.html also replaces the running page.
        if (!destination || *destination == "document") {
            parts_.events.clear();
            // The number is taken from the increment itself, so two loads at the same time get
            // different numbers and only the later one stays current.
            load = ++page_load_;
        }
        // A fallback to index.html that is no document load gets the current number and replaces
        // nothing.
        response.body = with_page_scripts(page.body, load);
    } else {
        response.body = std::move(page.body);
    }
    if (set_cookie) {
        response.headers.emplace_back("Set-Cookie",
                                      std::string(token_cookie) + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict");
    }
    return response;
}

http_response devhost_app::test_endpoint(const http_request& request) {
    if (request.path == "/__test/log") {
        if (request.method != "GET") return http_response::text(405, "Use GET");
        return json_answer(log_.entries());
    }
    if (request.method != "POST") return http_response::text(405, "Use POST");
    // Both POST endpoints need a JSON body, so it is parsed before the path is looked at: a bad
    // body on an unknown endpoint gets the parse error, not 404.
    auto parsed = shell::parse_outside_json(request.body, "Request body", "devhost");
    if (!parsed) return http_response::text(parsed.err().status, parsed.err().message);
    json body = std::move(*parsed);

    if (request.path == "/__test/emit") {
        if (!body.is_object() || !body.contains("event") || !body["event"].is_string()) {
            return http_response::text(400, R"(Expected {"event": NAME, "payload": VALUE})");
        }
        // The payload is optional and is sent as null when left out.
        shell::emit_host_event(parts_.events, parts_.picked, body["event"].get<std::string>(),
                               body.value("payload", json(nullptr)));
        return json_answer(nullptr);
    }
    if (request.path == "/__test/dialogs") {
        if (!body.is_array()) return http_response::text(400, "Expected a JSON list of dialog answers");
        parts_.dialogs.push_answers(body);
        return json_answer(nullptr);
    }
    return http_response::text(404, "Unknown test endpoint " + request.path);
}

}  // namespace ridgeward::devhost
