#pragma once
// Random secrets that a host hands its page (the test host's token, the
// window's body marker) and their comparison.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ridgeward::shell {

// `bytes` random bytes from the kernel, as lower-case hex; nothing if the
// kernel gives none.
[[nodiscard]] std::optional<std::string> random_hex(std::size_t bytes);

// Compares without telling where the first difference is.
[[nodiscard]] bool same_secret(std::string_view given, std::string_view expected);

}  // namespace ridgeward::shell
