/*
 * Bounds the nesting of a JSON text with a flat scan, then parses it. The scan keeps only a depth
 * count and an in-string flag, so its own stack use does not grow with the input.
 */
#include "page_json.hpp"

#include <string>

namespace ridgeward::shell {

bool json_nesting_within(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 64, the 64th open bracket passes and the 65th ends the scan.
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A stray closing bracket at depth 0 is ignored, because the unsigned count would wrap
            // to a huge value.
            --depth;
        }
    }
    return true;
}

result<nlohmann::json> parse_outside_json(std::string_view text, std::string_view what, std::string where) {
    if (!json_nesting_within(text)) {
        return error::bad_request(
            std::string(what) + " is nested deeper than " + std::to_string(max_json_depth) + " levels",
            std::move(where));
    }
    auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return error::bad_request(std::string(what) + " is not valid JSON", std::move(where));
    return parsed;
}

}  // namespace ridgeward::shell
