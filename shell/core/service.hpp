#pragma once
// What every host service gets from the shell, and the one interface it
// implements. Services know nothing of GTK: dialogs and events come through
// the interfaces below, which the window backend and ridgeward-devhost each
// implement.

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "command.hpp"
#include "event_bus.hpp"
#include "router.hpp"

namespace ridgeward::shell {

// The per-user folders, read from HOME and XDG_DATA_HOME (and the XDG user
// directories for Desktop, Documents and Downloads).
struct app_paths {
    std::filesystem::path home;
    std::filesystem::path app_data;  // $XDG_DATA_HOME/com.kelvane.ridgeward
    std::filesystem::path desktop;
    std::filesystem::path documents;
    std::filesystem::path downloads;

    static app_paths from_environment(std::string_view identifier);
    // Creates app_data (mode 0700) if it does not exist yet.
    [[nodiscard]] status ensure_app_data() const;
};

// Exact paths the user picked in a dialog or dropped on the window; the file
// service allows them for the rest of the run. Thread-safe.
class picked_paths {
public:
    void add(const std::filesystem::path& path);
    [[nodiscard]] bool contains(const std::filesystem::path& path) const;

private:
    mutable std::mutex mutex_;
    std::set<std::filesystem::path> paths_;
};

// Native dialogs. Each call completes asynchronously, exactly once, possibly
// on another thread. Arguments are the page's JSON arguments as sent.
class dialog_provider {
public:
    virtual ~dialog_provider() = default;
    // Answers the chosen path, or null when dismissed.
    virtual void open(const json& args, std::function<void(result<json>)> done) = 0;
    virtual void save(const json& args, std::function<void(result<json>)> done) = 0;
    // Answers true or false.
    virtual void confirm(const json& args, std::function<void(result<json>)> done) = 0;
    // Answers null once shown.
    virtual void message(const json& args, std::function<void(result<json>)> done) = 0;
};

struct service_context {
    const app_paths& paths;
    picked_paths& picked;
    event_bus& events;
    dialog_provider& dialogs;
};

class service {
public:
    virtual ~service() = default;
    [[nodiscard]] virtual std::string_view name() const = 0;
    virtual void register_commands(command_router& router) = 0;
    // Script the backend installs in the page at document start, before any
    // page script runs (e.g. routing alert/confirm to native dialogs).
    [[nodiscard]] virtual std::string page_script() const { return {}; }
    // The program is closing: ends work that could keep it from closing (a
    // statement that never finishes, say). Called before any service is
    // destroyed; commands that still arrive may be refused.
    virtual void interrupt() {}
};

}  // namespace ridgeward::shell
