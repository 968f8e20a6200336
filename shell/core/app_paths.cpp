// The per-user folders, as the XDG base directory rules give them: a variable
// that is unset, empty or relative is ignored.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "service.hpp"

namespace ridgeward::shell {
namespace {

namespace fs = std::filesystem;

// Normalizing works on the text alone, without the disk: /home/a/../b becomes /home/b.
std::optional<fs::path> absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0' || value[0] != '/') return std::nullopt;
    return fs::path(value).lexically_normal();
}

// Tries HOME, then the password database entry of the real user id, and falls back to the root
// folder, so callers always get a path.
fs::path home_folder() {
    if (auto home = absolute_env("HOME")) return *home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/";
}

// Reads XDG_*_DIR lines of user-dirs.dirs: `XDG_DESKTOP_DIR="$HOME/Desktop"`.
// Only "$HOME/..." and absolute values count, as xdg-user-dirs writes them.
std::map<std::string, fs::path> user_dirs(const fs::path& home) {
    // If the file is missing or unreadable the loop never runs, and the empty map makes the caller
    // use its default folders.
    std::map<std::string, fs::path> dirs;
    fs::path config = absolute_env("XDG_CONFIG_HOME").value_or(home / ".config");
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        auto equals = line.find('=');
        if (line.starts_with('#') || equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        // The size test keeps a lone quote from passing as both the opening and the closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // Cutting the 6 characters of "$HOME/" leaves a relative rest, "Desktop" for example. With
        // its slash kept, the rest would be absolute and replace home in the join.
        if (value.starts_with("$HOME/")) {
            dirs[key] = (home / value.substr(6)).lexically_normal();
        } else if (value.starts_with('/')) {
            dirs[key] = fs::path(value).lexically_normal();
        }
    }
    return dirs;
}

// Also the form with the parent's symbolic links resolved, the form the file
// service compares after resolving a requested path.
fs::path parent_resolved(const fs::path& path) {
    // weakly_canonical accepts a path whose last parts do not exist yet. On an error it returns an
    // empty path, and the input is then used as it is. The file name is put back unresolved, so a
    // link in the last place stays a link.
    std::error_code ignored;
    auto parent = fs::weakly_canonical(path.parent_path(), ignored);
    if (parent.empty()) return path;
    return parent / path.filename();
}

}  // namespace

app_paths app_paths::from_environment(std::string_view identifier) {
    app_paths paths;
    // Must come first: the data folder, the user-dirs lookup and the fallbacks below all build on
    // home.
    paths.home = home_folder();
    fs::path data_home = absolute_env("XDG_DATA_HOME").value_or(paths.home / ".local" / "share");
    paths.app_data = data_home / std::string(identifier);
    auto dirs = user_dirs(paths.home);
    auto pick = [&](const char* key, const char* fallback) {
        auto found = dirs.find(key);
        return found != dirs.end() ? found->second : paths.home / fallback;
    };
    paths.desktop = pick("XDG_DESKTOP_DIR", "Desktop");
    paths.documents = pick("XDG_DOCUMENTS_DIR", "Documents");
    paths.downloads = pick("XDG_DOWNLOAD_DIR", "Downloads");
    return paths;
}

status app_paths::ensure_app_data() const {
    std::error_code failure;
    // Only the parents are made here, with default permissions; the application folder itself
    // needs the stricter mode below.
    fs::create_directories(app_data.parent_path(), failure);
    if (failure) {
        return error::failed("Cannot create " + app_data.parent_path().string() + ": " + failure.message(), "paths");
    }
    // mkdir sets mode 0700 at creation, so there is no moment with wider access. A folder that
    // already exists is accepted and keeps the permissions it has.
    if (::mkdir(app_data.c_str(), 0700) != 0 && errno != EEXIST) {
        return error::failed("Cannot create " + app_data.string() + ": " + std::strerror(errno), "paths");
    }
    // EEXIST is also reported for a plain file of that name, so the kind is checked separately.
    if (!fs::is_directory(app_data, failure)) {
        return error::failed(app_data.string() + " exists and is not a folder", "paths");
    }
    return success();
}

// Stores the path twice, as picked and with its parent's links resolved, so contains finds either
// form. If /home/a/link points to /data, picking /home/a/link/x.csv also admits /data/x.csv.
// Relative paths are dropped.
void picked_paths::add(const std::filesystem::path& path) {
    if (!path.is_absolute()) return;
    auto normal = path.lexically_normal();
    std::lock_guard lock(mutex_);
    paths_.insert(normal);
    paths_.insert(parent_resolved(normal));
}

// Normalizes the text but resolves no links; that work was done in add.
bool picked_paths::contains(const std::filesystem::path& path) const {
    if (!path.is_absolute()) return false;
    auto normal = path.lexically_normal();
    std::lock_guard lock(mutex_);
    return paths_.contains(normal);
}

}  // namespace ridgeward::shell
