#include "devhost_app.hpp"

#include <future>

#include "shell/core/host_events.hpp"
#include "shell/core/page_json.hpp"

namespace ridgeward::devhost {
namespace {

using shell::json;

// Compares without leaking where the first difference is.
bool same_secret(const std::string& given, const std::string& expected) {
    if (given.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    }
    return difference == 0;
}

http_response json_answer(const json& value) {
    http_response response;
    response.content_type = "application/json";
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

// "</script" inside a script would end the tag early.
std::string script_tag(const std::string& source) {
    std::string escaped;
    escaped.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '<' && i + 1 < source.size() && source[i + 1] == '/') {
            escaped += "<\\/";
            ++i;
            continue;
        }
        escaped += source[i];
    }
    return "<script>" + escaped + "</script>";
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
    if (auto header = request.header(token_header)) return same_secret(*header, token_);
    if (auto cookie = request.cookie(token_cookie)) return same_secret(*cookie, token_);
    return false;
}

std::string devhost_app::with_page_scripts(const std::string& html, std::uint64_t page_load) const {
    std::string tags = script_tag(devhost_page_script(page_load));
    for (const auto& script : parts_.scripts) tags += script_tag(script);
    auto head = html.find("<head");
    if (head != std::string::npos) {
        auto close = html.find('>', head);
        if (close != std::string::npos) return html.substr(0, close + 1) + tags + html.substr(close + 1);
    }
    return tags + html;
}

http_response devhost_app::handle(const http_request& request) {
    if (auto origin = request.header("origin"); origin && *origin != origin_) {
        return http_response::text(403, "Requests from origin " + *origin + " are refused");
    }
    bool page_load_with_token = false;
    if (!carries_token(request)) {
        auto query_token = request.query_param("token");
        page_load_with_token = request.method == "GET" && query_token && same_secret(*query_token, token_) &&
                               !request.path.starts_with("/ipc/") && !request.path.starts_with("/__");
        if (!page_load_with_token) return http_response::text(403, "Missing or wrong ridgeward-devhost token");
    }

    if (request.path.starts_with("/ipc/")) return run_command(request);
    if (request.path.starts_with("/__test/")) return test_endpoint(request);
    if (request.path == "/__events") {
        http_response response;
        response.content_type = "text/event-stream";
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
    auto command = shell::percent_decode(request.path.substr(5));
    if (!command || command->empty()) return http_response::text(400, "Malformed command name");
    // Scripts and tests send no page header; only pages are replaced.
    if (auto page = request.header(page_load_header); page && *page != std::to_string(page_load_.load())) {
        std::string refused =
            "This page was replaced by a newer load of the page on this test host; reload it to go on (";
        return http_response::text(409, refused + *command + " refused)");
    }

    shell::request call{*command, request.body, request.headers};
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
        if (!destination || *destination == "document") {
            parts_.events.clear();
            load = ++page_load_;
        }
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
    auto parsed = shell::parse_outside_json(request.body, "Request body", "devhost");
    if (!parsed) return http_response::text(parsed.err().status, parsed.err().message);
    json body = std::move(*parsed);

    if (request.path == "/__test/emit") {
        if (!body.is_object() || !body.contains("event") || !body["event"].is_string()) {
            return http_response::text(400, "Expected {\"event\": NAME, \"payload\": VALUE}");
        }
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
