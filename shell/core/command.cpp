/*
 * Turns a request's body into JSON arguments for a handler and the handler's outcome into a reply.
 * Both adapters parse first and answer a failure themselves, so the wrapped function only ever
 * sees a JSON object. The synchronous one responds before it returns; the other hands the respond
 * function over, and the wrapped function must then call it.
 */
#include "command.hpp"

#include <exception>

#include "page_json.hpp"

namespace ridgeward::shell {

result<json> request::json_args() const {
    if (body.empty()) return json::object();
    auto parsed = parse_outside_json(body, "Request body", "bridge");
    // A parse error skips this test and is returned below unchanged.
    if (parsed && !parsed->is_object()) return error::bad_request("Request body must be a JSON object", "bridge");
    return parsed;
}

// The lookup is exact, so a name with capitals finds nothing.
std::optional<std::string> request::header(const std::string& lower_name) const {
    auto found = headers.find(lower_name);
    if (found == headers.end()) return std::nullopt;
    return found->second;
}

reply reply::of_json(const json& value) {
    // Replace invalid UTF-8 rather than throw: an answer is always valid JSON.
    return {200, "application/json", value.dump(-1, ' ', false, json::error_handler_t::replace)};
}

reply reply::of_bytes(std::string bytes) {
    return {200, "application/octet-stream", std::move(bytes)};
}

reply reply::of_error(const error& err) {
    // A status outside 400 to 599 becomes 500, so an error carrying 200 cannot pass for a success.
    int code = err.status >= 400 && err.status <= 599 ? err.status : 500;
    return {code, "text/plain; charset=utf-8", err.message};
}

handler_fn sync_json_handler(std::function<result<json>(const json& args)> fn) {
    return [fn = std::move(fn)](const request& req, const respond_fn& respond) {
        auto args = req.json_args();
        if (!args) return respond(reply::of_error(args.err()));
        auto answer = fn(*args);
        respond(answer ? reply::of_json(*answer) : reply::of_error(answer.err()));
    };
}

handler_fn json_args_handler(std::function<void(const json& args, respond_fn respond)> fn) {
    return [fn = std::move(fn)](const request& req, respond_fn respond) {
        auto args = req.json_args();
        if (!args) return respond(reply::of_error(args.err()));
        // args is destroyed when this call returns; a handler that answers later must copy what it
        // needs.
        fn(*args, std::move(respond));
    };
}

}  // namespace ridgeward::shell
