/*
 * Decides which paths the page may use: those under a few fixed root folders and those the user
 * picked. check resolves the folders leading to a path but leaves its last name alone, so a link
 * can be handled as itself; check_target starts from check and also follows that last link,
 * judging where it leads.
 */
#include "fs_scope.hpp"

#include <algorithm>

#include "shell/core/stored_files.hpp"

namespace ridgeward::shell {

namespace {
namespace fs = std::filesystem;
constexpr const char* where = "fs";

fs::path resolve_parent(const fs::path& normal) {
    std::error_code ignored;
    fs::path parent = fs::weakly_canonical(normal.parent_path(), ignored);
    if (parent.empty()) parent = normal.parent_path();
    return parent / normal.filename();
}

// Compares whole components, so /home/ann2/x is not within /home/ann, as a text prefix test would
// claim. A root is within itself.
bool is_within(const fs::path& path, const fs::path& root) {
    auto [stop, unused] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return stop == root.end();
}
}  // namespace

fs_scope::fs_scope(const app_paths& paths, const picked_paths& picked) : picked_(picked) {
    for (const auto& root : {paths.home, paths.desktop, paths.documents, paths.downloads, paths.app_data}) {
        // An empty root has no components, so is_within would find every path inside it.
        if (root.empty() || !root.is_absolute()) continue;
        std::error_code ignored;
        fs::path resolved = fs::weakly_canonical(root, ignored);
        roots_.push_back(resolved.empty() ? root.lexically_normal() : resolved);
    }
}

bool fs_scope::under_a_root(const fs::path& resolved) const {
    return std::any_of(roots_.begin(), roots_.end(), [&](const fs::path& root) { return is_within(resolved, root); });
}

result<fs::path> fs_scope::check(const std::string& path) const {
    if (path.empty()) return error::bad_request("path must not be empty", where);
    if (path.find('\0') != std::string::npos) return error::bad_request("path must not hold a NUL character", where);
    fs::path requested(path);
    if (!requested.is_absolute()) return error::bad_request("path must be absolute", where);
    fs::path normal = requested.lexically_normal();
    // A trailing slash leaves an empty last name: /home/ann/docs/ becomes /home/ann/docs here,
    // while / stays as it is.
    if (!normal.has_filename() && normal.has_relative_path()) normal = normal.parent_path();
    fs::path resolved = resolve_parent(normal);
    // A pick may have been recorded under either spelling, but roots are compared with the
    // resolved path alone.
    if (picked_.contains(normal) || picked_.contains(resolved) || under_a_root(resolved)) return resolved;
    return error::forbidden("path is outside the folders this program may use", where);
}

result<fs::path> fs_scope::check_target(const std::string& path) const {
    auto checked = check(path);
    if (!checked) return checked;
    std::error_code failure;
    if (!fs::is_symlink(*checked, failure)) return checked;
    // Resolved from the link's own text, so a link whose target does not
    // exist yet leads there too (a write then creates it).
    fs::path link = fs::read_symlink(*checked, failure);
    if (failure) return error::not_found("the link's target cannot be resolved", where);
    // A relative link counts from its own folder: ../bob/x read from /home/ann/a leads to
    // /home/bob/x.
    fs::path target = fs::weakly_canonical(link.is_absolute() ? link : checked->parent_path() / link, failure);
    if (failure || target.empty()) return error::not_found("the link's target cannot be resolved", where);
    // Picking the link itself also admits its target, wherever that lies.
    if (picked_.contains(*checked) || picked_.contains(target) || under_a_root(target)) return target;
    return error::forbidden("path links outside the folders this program may use", where);
}

result<std::string> percent_decode(const std::string& text) {
    // The cast selects the string_view overload; without it this function would call itself.
    auto decoded = percent_decode(std::string_view(text));
    if (!decoded) return error::bad_request("path has a malformed %-escape", where);
    return std::move(*decoded);
}

}  // namespace ridgeward::shell
