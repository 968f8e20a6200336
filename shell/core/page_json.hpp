#pragma once
// JSON that reaches the hosts from outside (the page's arguments, the test
// host's endpoints) is parsed only once its nesting is known to be bounded:
// the code that walks a parsed value (redaction, dumps, the services) recurses
// once per level, and a few kilobytes of brackets would exhaust the stack.

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "result.hpp"

namespace ridgeward::shell {

inline constexpr std::size_t max_json_depth = 64;

// Whether the arrays and objects of a JSON text nest at most `limit` deep.
// Brackets inside strings do not count; the text need not be valid JSON.
[[nodiscard]] bool json_nesting_within(std::string_view text, std::size_t limit = max_json_depth);

// Parses `text` (`what` names it in the refusal): a 400 when it is no JSON
// or nests deeper than max_json_depth.
[[nodiscard]] result<nlohmann::json> parse_outside_json(std::string_view text, std::string_view what,
                                                        std::string where);

}  // namespace ridgeward::shell
