/*
 * Reads the command line as pairs of an option name and its value, starting from the defaults in
 * devhost_options. It stops at the first problem and returns that as a bad-request error, so a
 * caller never sees half-read options. whole_number() holds the number rules for both numeric
 * options, and refused() words their errors alike.
 */
#include "devhost_options.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace ridgeward::devhost {
namespace {

constexpr const char* where = "devhost";

// Digits only, from `low` to `high`.
std::optional<std::uint64_t> whole_number(std::string_view text, std::uint64_t low, std::uint64_t high) {
    // The digit check comes first and turns away "", "+80", "-1" and "80x".
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone may still not fit: "99999999999999999999" overflows 64 bits and fails in
    // from_chars, while "70000" parses but exceeds a port's upper limit of 65535.
    if (failure != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

shell::error refused(const std::string& name, const std::string& range, std::string_view value) {
    return shell::error::bad_request(name + " must be a whole number " + range + ", not \"" + std::string(value) + "\"",
                                     where);
}

}  // namespace

shell::result<devhost_options> parse_devhost_options(std::span<const std::string_view> arguments) {
    devhost_options parsed;
    // Steps by two, name then value. An option given twice keeps its last value.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        std::string name(arguments[i]);
        if (name != "--port" && name != "--page-dir" && name != "--max-body") {
            return shell::error::bad_request("unknown option " + name, where);
        }
        if (i + 1 >= arguments.size()) return shell::error::bad_request("missing value for " + name, where);
        std::string_view value = arguments[i + 1];
        if (name == "--port") {
            auto port = whole_number(value, 0, 65535);
            if (!port) return refused(name, "from 0 to 65535", value);
            // The cast loses nothing, as the range check has already limited the value to 16 bits.
            parsed.port = static_cast<std::uint16_t>(*port);
        } else if (name == "--max-body") {
            auto bytes = whole_number(value, 1, largest_max_body);
            if (!bytes) return refused(name, "of bytes from 1 to " + std::to_string(largest_max_body), value);
            parsed.max_body = static_cast<std::size_t>(*bytes);
        } else {
            if (value.empty()) return shell::error::bad_request("--page-dir must name a folder", where);
            parsed.page_dir = value;
        }
    }
    return parsed;
}

}  // namespace ridgeward::devhost
