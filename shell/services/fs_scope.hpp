#pragma once
// Which paths the file commands may touch: the user's home, Desktop,
// Documents and Downloads folders and the application folder (each the
// folder itself and everything below it), plus the exact paths the user
// picked in a dialog or dropped on the window during this run.
//
// A path is normalised ("." and ".." removed) and its parent's symbolic links
// are resolved before it is compared, so "~/Documents/../../etc/x" or a link
// inside home that points elsewhere does not pass.

#include <filesystem>
#include <string>
#include <vector>

#include "shell/core/service.hpp"

namespace ridgeward::shell {

class fs_scope {
public:
    fs_scope(const app_paths& paths, const picked_paths& picked);

    // The resolved path to act on, or a refusal (403) or a malformed path (400).
    [[nodiscard]] result<std::filesystem::path> check(const std::string& path) const;
    // As check(), and when the path is itself a symbolic link, its target must
    // pass too (for reads and writes, which follow links).
    [[nodiscard]] result<std::filesystem::path> check_target(const std::string& path) const;

private:
    [[nodiscard]] bool under_a_root(const std::filesystem::path& resolved) const;

    std::vector<std::filesystem::path> roots_;
    const picked_paths& picked_;
};

// Decodes %XX escapes (a header carries the path this way). Malformed
// escapes are refused.
result<std::string> percent_decode(const std::string& text);

}  // namespace ridgeward::shell
