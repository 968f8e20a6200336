/*
 * Tests how environment variables and the user-dirs file become folders, how picked paths are
 * matched, and which host events add to them. scoped_env changes the variables of the whole test
 * process, so each instance is a local whose destructor undoes the changes before the next case.
 * Tests that write files do so in a folder from fresh_dir and remove it at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "shell/core/host_events.hpp"
#include "shell/core/service.hpp"

using namespace ridgeward::shell;
namespace fs = std::filesystem;

namespace {

// Sets variables for one test and puts the old values back.
class scoped_env {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~scoped_env() {
        // Newest first, so a name set twice ends with its oldest value: after a, then b, then c,
        // this restores b and then a.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

fs::path fresh_dir(const std::string& name) {
    // The process id keeps overlapping test runs apart; remove_all clears what an earlier process
    // with the same id left.
    auto dir = fs::temp_directory_path() / ("rw-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(AppPaths, FollowXdgDataHomeAndHome) {
    struct row {
        const char* data_home;
        const char* expected;
    };
    const row rows[] = {
        {nullptr, "/home/u/.local/share/com.kelvane.ridgeward"},
        {"", "/home/u/.local/share/com.kelvane.ridgeward"},
        {"relative/dir", "/home/u/.local/share/com.kelvane.ridgeward"},  // relative values are ignored
        {"/data", "/data/com.kelvane.ridgeward"},
        {"/data/", "/data/com.kelvane.ridgeward"},
    };
    for (const auto& each : rows) {
        scoped_env env;
        env.set("HOME", "/home/u");
        // No user-dirs file can be read from here, so documents must fall back to the folder under
        // HOME.
        env.set("XDG_CONFIG_HOME", "/nonexistent");
        env.set("XDG_DATA_HOME", each.data_home);
        auto paths = app_paths::from_environment("com.kelvane.ridgeward");
        EXPECT_EQ(paths.app_data.lexically_normal(), fs::path(each.expected))
            << (each.data_home ? each.data_home : "unset");
        EXPECT_EQ(paths.documents, fs::path("/home/u/Documents"));
    }
}

TEST(AppPaths, UserDirsFileNamesTheFolders) {
    auto home = fresh_dir("home");
    fs::create_directories(home / ".config");
    // Three forms of value: $HOME is expanded, an absolute path is kept, and the unquoted one is
    // ignored, so downloads falls back to $HOME/Downloads.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                          "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                                                          "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
                                                          "XDG_DOWNLOAD_DIR=not-quoted\n";
    scoped_env env;
    env.set("HOME", home.c_str());
    env.set("XDG_CONFIG_HOME", nullptr);
    auto paths = app_paths::from_environment("com.kelvane.ridgeward");
    EXPECT_EQ(paths.desktop, home / "Bureau");
    EXPECT_EQ(paths.documents, fs::path("/srv/docs"));
    EXPECT_EQ(paths.downloads, home / "Downloads");
    fs::remove_all(home);
}

TEST(AppPaths, AppDataIsCreatedPrivate) {
    auto root = fresh_dir("data");
    app_paths paths;
    // The parent "share" does not exist yet either, so the call has to create both levels.
    paths.app_data = root / "share" / "com.kelvane.ridgeward";
    ASSERT_TRUE(paths.ensure_app_data().ok());
    struct stat info {};
    ASSERT_EQ(::stat(paths.app_data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(paths.ensure_app_data().ok());  // a second start finds it

    // A regular file where the folder should be has to make the call fail.
    paths.app_data = root / "plain-file";
    std::ofstream(paths.app_data) << "x";
    EXPECT_FALSE(paths.ensure_app_data().ok());
    fs::remove_all(root);
}

TEST(PickedPaths, ExactNormalisedAbsolutePathsOnly) {
    picked_paths picked;
    // Equals /home/u/export.pdf once ".." is resolved; the lookups below try that form, one with a
    // "./" step, a longer name and the parent folder.
    picked.add("/home/u/Reports/../export.pdf");
    picked.add("relative.pdf");
    EXPECT_TRUE(picked.contains("/home/u/export.pdf"));
    EXPECT_TRUE(picked.contains("/home/u/./export.pdf"));
    EXPECT_FALSE(picked.contains("/home/u/export.pdf.bak"));
    EXPECT_FALSE(picked.contains("/home/u"));
    EXPECT_FALSE(picked.contains("relative.pdf"));
}

TEST(HostEvents, OnlyADropAllowsItsPaths) {
    event_bus events;
    picked_paths picked;
    std::vector<json> delivered;
    events.set_sink([&](std::uint64_t, const std::string&, const json& payload) { delivered.push_back(payload); });
    events.listen(file_drop_event, 1);

    // Reaches the listener like the drop does, hence two deliveries, but hovering must not add its
    // path.
    emit_host_event(events, picked, file_drop_event, {{"kind", "over"}, {"paths", {"/tmp/over.rwpx"}}});
    emit_host_event(events, picked, file_drop_event, file_drop_payload({"/tmp/backup.rwpx"}, 10, 20));
    EXPECT_FALSE(picked.contains("/tmp/over.rwpx"));
    EXPECT_TRUE(picked.contains("/tmp/backup.rwpx"));
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1],
              json::parse(R"({"kind":"drop","paths":["/tmp/backup.rwpx"],"position":{"x":10.0,"y":20.0}})"));
}
