/*
 * Parses the header as raw JSON first and percent-decodes only if that fails, so a valid raw
 * {"a":"%41"} keeps its %41.
 */
#include "options_header.hpp"

#include "fs_scope.hpp"
#include "shell/core/page_json.hpp"

namespace ridgeward::shell {

result<json> options_header(const request& req, const char* where) {
    auto text = req.header("x-ridgeward-options");
    if (!text || text->empty()) return json::object();
    auto options = parse_outside_json(*text, "X-Ridgeward-Options", where);
    if (!options) {
        if (auto decoded = percent_decode(*text)) options = parse_outside_json(*decoded, "X-Ridgeward-Options", where);
    }
    // This is the first parse's error if decoding failed, otherwise the second's.
    if (!options) return options.err();
    if (!options->is_object()) return error::bad_request("X-Ridgeward-Options must be a JSON object", where);
    return options;
}

}  // namespace ridgeward::shell
