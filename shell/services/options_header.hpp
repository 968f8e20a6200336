#pragma once
// X-Ridgeward-Options of the byte commands (file writes, PDF protection): a
// JSON object, sent as it is or percent-encoded (header values must be
// ASCII, so text such as a non-ASCII password travels encoded).

#include "shell/core/command.hpp"

namespace ridgeward::shell {

// The options object; {} when the header is absent or empty.
result<json> options_header(const request& req, const char* where);

}  // namespace ridgeward::shell
