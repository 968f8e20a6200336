#include "options_header.hpp"

#include "fs_scope.hpp"

namespace ridgeward::shell {

result<json> options_header(const request& req, const char* where) {
    auto text = req.header("x-ridgeward-options");
    if (!text || text->empty()) return json::object();
    json options = json::parse(*text, nullptr, false);
    if (options.is_discarded()) {
        if (auto decoded = percent_decode(*text)) options = json::parse(*decoded, nullptr, false);
    }
    if (!options.is_object()) return error::bad_request("X-Ridgeward-Options must be a JSON object", where);
    return options;
}

}  // namespace ridgeward::shell
