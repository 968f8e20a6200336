#pragma once
// The command bridge's request and reply, shared by the window backend and
// ridgeward-devhost so both speak one command format: a command name, its
// JSON arguments ({} if none) or, for byte commands, raw bytes with options
// in X-Ridgeward-* headers; the answer JSON, bytes, or an error text.
// The test host carries them over HTTP:
//   POST /ipc/<percent-encoded command>, the arguments or bytes as the body;
//   200 application/json | application/octet-stream, or non-2xx text/plain.
// The window carries them over a script message handler with a reply
// (`command_channel`, see shell/gtk/command_channel.hpp) and serves no
// request bodies at all.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "result.hpp"

namespace ridgeward::shell {

using json = nlohmann::json;

// The name of the window's message handler: window.webkit.messageHandlers.<name>.
inline constexpr const char* command_channel_name = "ridgeward";

// The largest command body either host reads: larger than any file the page writes.
inline constexpr std::size_t max_command_body = 64U << 20;

struct request {
    std::string command;                         // decoded, e.g. "plugin:sql|load"
    std::string body;                            // raw request body
    std::map<std::string, std::string> headers;  // names lower-cased

    // The body parsed as a JSON object; an empty body counts as {}.
    [[nodiscard]] result<json> json_args() const;
    [[nodiscard]] std::optional<std::string> header(const std::string& lower_name) const;
};

struct reply {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;

    static reply of_json(const json& value);
    static reply of_bytes(std::string bytes);
    static reply of_error(const error& err);
};

// Headers on every answer of both hosts, page files and commands alike: no
// page of another origin may frame ours (to the test host, another port of
// 127.0.0.1 is the same site), the declared type is the type, nothing cached.
// Each host adds Content-Type itself, and the page's content security policy
// (content_policy.hpp), which also forbids framing.
struct header_field {
    std::string_view name;
    std::string_view value;
};
inline constexpr header_field common_response_headers[] = {
    {"X-Frame-Options", "DENY"},
    {"X-Content-Type-Options", "nosniff"},
    {"Cache-Control", "no-store"},
};

// Completes one command. May be called from any thread, exactly once; the
// backend hands the reply back to its own loop.
using respond_fn = std::function<void(reply)>;
using handler_fn = std::function<void(request, respond_fn)>;

// Adapters for the common shapes: a synchronous handler that returns a value
// or an error, answered immediately on the calling thread.
handler_fn sync_json_handler(std::function<result<json>(const json& args)> fn);
// A handler of the JSON arguments that answers when it is done; a body that
// is no JSON object is refused at once.
handler_fn json_args_handler(std::function<void(const json& args, respond_fn respond)> fn);

}  // namespace ridgeward::shell
