#pragma once
// The command line of ridgeward-devhost:
//   ridgeward-devhost [--port N] [--page-dir DIR] [--max-body BYTES]
// Every number is a whole decimal number in its range; anything else (a
// sign, a unit, a trailing letter) is refused with a message rather than
// read as far as it looks like a number.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shell/core/command.hpp"
#include "shell/core/result.hpp"

namespace ridgeward::devhost {

inline constexpr std::size_t default_max_body = shell::max_command_body;  // the window's limit
inline constexpr std::size_t largest_max_body = 1U << 30;

struct devhost_options {
    std::uint16_t port = 0;  // 0: a free one
    std::string page_dir;    // empty: the page compiled in
    std::size_t max_body = default_max_body;
};

inline constexpr const char* devhost_usage = "usage: ridgeward-devhost [--port N] [--page-dir DIR] [--max-body BYTES]";

// The options after the program's name, or the first problem found.
[[nodiscard]] shell::result<devhost_options> parse_devhost_options(std::span<const std::string_view> arguments);

}  // namespace ridgeward::devhost
