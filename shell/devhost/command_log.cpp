/*
 * Builds what the test log shows for a command and keeps the newest entries in a bounded queue.
 * record() turns a request into JSON through summarise_arguments(), which hides members by name
 * and shortens long strings, and it does so before taking the mutex, so what is stored is already
 * redacted. entries() copies the queue under the same mutex.
 */
#include "command_log.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "shell/core/page_json.hpp"
#include "shell/core/stored_files.hpp"

namespace ridgeward::devhost {
namespace {

constexpr std::string_view redacted = "<redacted>";
constexpr std::size_t max_logged_text = 300;

// Member names whose values may hold a secret or a user's field value.
bool is_secret_name(std::string name) {
    static constexpr std::array<std::string_view, 12> secret_names{
        "password", "pin", "key", "secret", "token", "salt", "hash", "iv", "value", "values", "data", "headers",
    };
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The end of a name is enough: "newPassword" and "apiKey" both match once lowered. An
    // unrelated name such as "monkey" is hidden as well.
    return std::any_of(secret_names.begin(), secret_names.end(),
                       [&](std::string_view secret) { return name == secret || name.ends_with(secret); });
}

json redact(const json& value) {
    if (value.is_object()) {
        json out = json::object();
        for (const auto& [name, member] : value.items()) {
            // A secret member is replaced whole, whatever its type, so nothing nested in it is
            // walked.
            out[name] = is_secret_name(name) ? json(redacted) : redact(member);
        }
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const auto& item : value) out.push_back(redact(item));
        return out;
    }
    if (value.is_string() && value.get_ref<const std::string&>().size() > max_logged_text) {
        return value.get<std::string>().substr(0, max_logged_text) + "...";
    }
    return value;
}

// Discarded for text that is no JSON or nests too deep for redact() to walk.
json parse_or_null(const std::string& text) {
    // Depth is checked on the text, before parsing, because redact() recurses once per level.
    if (!shell::json_nesting_within(text)) return json(json::value_t::discarded);
    return json::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace

json summarise_arguments(const shell::request& request) {
    // Byte commands say so; everything else is meant to be JSON arguments.
    auto type = request.header("content-type").value_or("");
    if (!type.starts_with("application/octet-stream")) {
        auto args = parse_or_null(request.body);
        if (!args.is_discarded()) return redact(args);
        return {{"invalidJson", true}, {"bytes", request.body.size()}};
    }
    json summary = {{"bytes", request.body.size()}};
    if (auto path = request.header("x-ridgeward-path")) {
        summary["path"] = shell::percent_decode(*path).value_or(*path);
    }
    if (auto options = request.header("x-ridgeward-options")) {
        auto parsed = parse_or_null(*options);
        // Options that do not parse are hidden whole, as there are no member names to judge them
        // by.
        summary["options"] = parsed.is_discarded() ? json(redacted) : redact(parsed);
    }
    return summary;
}

void command_log::record(const shell::request& request) {
    json entry = {{"command", request.command}, {"args", summarise_arguments(request)}};
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
    // Each call adds one entry, so dropping one keeps the bound: at a capacity of 2000, the 2001st
    // entry pushes out the first.
    if (entries_.size() > capacity_) entries_.pop_front();
}

json command_log::entries() const {
    std::lock_guard lock(mutex_);
    return json(std::vector<json>(entries_.begin(), entries_.end()));
}

}  // namespace ridgeward::devhost
