/*
 * A test makes a temp_home, builds its service from those paths, registers it on a router and
 * sends commands through call or call_json. Handlers may answer from another thread, as a promise
 * carries the reply back to the waiting test.
 */
#pragma once
// Drives services the way the bridge does: a router, a fresh per-user folder
// tree under /tmp, and a synchronous call that waits (bounded) for the answer.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "shell/core/router.hpp"
#include "shell/core/service.hpp"

namespace ridgeward::test {

using shell::json;

struct temp_home {
    std::filesystem::path root;
    shell::app_paths paths;

    temp_home() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rw-host-XXXXXX").string();
        // mkdtemp fills in the X characters inside pattern itself and creates the folder.
        // Resolving links in the result keeps it equal to paths that a service has resolved.
        root = std::filesystem::canonical(mkdtemp(pattern.data()));
        paths.home = root / "home";
        paths.app_data = root / "home/.local/share/com.kelvane.ridgeward";
        paths.desktop = paths.home / "Desktop";
        paths.documents = paths.home / "Documents";
        paths.downloads = paths.home / "Downloads";
        // The app_data folder is not among these. A test that needs it beforehand must create it,
        // as the instance lock tests do.
        for (const auto& dir : {paths.desktop, paths.documents, paths.downloads}) {
            std::filesystem::create_directories(dir);
        }
    }
    ~temp_home() {
        // With an error code remove_all reports file system errors without throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // Two copies would share one folder, and the first to go would delete it under the other.
    temp_home(const temp_home&) = delete;
    temp_home& operator=(const temp_home&) = delete;
};

inline shell::reply call(const shell::command_router& router, const std::string& command, std::string body = "{}",
                         std::map<std::string, std::string> headers = {},
                         std::chrono::seconds limit = std::chrono::seconds(20)) {
    // Shared with the callback so that a reply after the time limit still finds a live promise. A
    // handler must answer once, since a second set_value throws.
    auto answer = std::make_shared<std::promise<shell::reply>>();
    auto future = answer->get_future();
    router.dispatch(shell::request{command, std::move(body), std::move(headers)},
                    [answer](shell::reply r) { answer->set_value(std::move(r)); });
    if (future.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << command << " did not answer in time";
        // The failure is already recorded, and 599 is a made-up status that lets the caller's own
        // checks go on.
        return {599, "text/plain", "no answer"};
    }
    return future.get();
}

inline shell::reply call_json(const shell::command_router& router, const std::string& command, const json& args) {
    return call(router, command, args.dump());
}

inline json body_json(const shell::reply& r) {
    return json::parse(r.body);
}

}  // namespace ridgeward::test
