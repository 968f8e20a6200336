#pragma once
// The request rules of ridgeward-devhost: token and origin checks, the page,
// the command bridge, the event stream and the test endpoints. Sockets live
// in http_server; this class only maps a request to its answer.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command_log.hpp"
#include "event_stream.hpp"
#include "http_server.hpp"
#include "shell/core/router.hpp"
#include "shell/core/service.hpp"
#include "shell/core/stored_files.hpp"
#include "shell/services/scripted_dialogs.hpp"

namespace ridgeward::devhost {

inline constexpr const char* token_cookie = "ridgeward_token";
inline constexpr const char* token_header = "x-ridgeward-token";
// The host's and the services' page scripts, as one file that index.html loads first.
inline constexpr std::string_view page_scripts_path = "/__page-scripts.js";

struct devhost_parts {
    const shell::page_source& page;
    const shell::command_router& router;
    shell::event_bus& events;
    shell::picked_paths& picked;
    shell::scripted_dialogs& dialogs;
    event_stream& stream;
    // Page scripts of the services, installed after the host's own.
    std::vector<std::string> scripts;
};

class devhost_app {
public:
    devhost_app(devhost_parts parts, std::string token);

    // Once the port is known: "http://127.0.0.1:<port>", the only Origin let in.
    void set_origin(std::string origin) { origin_ = std::move(origin); }

    // May run on any connection thread.
    [[nodiscard]] http_response handle(const http_request& request);
    // The origin and token checks, on the request's head alone, so that no
    // body of a stranger is read: a refusal, or nothing when it may go on.
    [[nodiscard]] std::optional<http_response> screen(const http_request& head) const;

    // index.html loading the page scripts first, at the top of <head>, from an
    // address that names the page load.
    [[nodiscard]] static std::string with_page_scripts(const std::string& html, std::uint64_t page_load);
    // The host's own page script, naming the page load its commands carry,
    // then the services' in their order.
    [[nodiscard]] std::string page_scripts(std::uint64_t page_load) const;

private:
    [[nodiscard]] bool carries_token(const http_request& request) const;
    [[nodiscard]] bool is_page_load_with_token(const http_request& request) const;
    [[nodiscard]] http_response run_command(const http_request& request);
    [[nodiscard]] http_response serve_page(const http_request& request, bool set_cookie);
    [[nodiscard]] http_response test_endpoint(const http_request& request);

    devhost_parts parts_;
    std::string token_;
    std::string origin_;
    command_log log_;
    // The latest document load of the page: one page at a time, as in the
    // window, so an earlier page (another tab on the same data) is refused.
    std::atomic<std::uint64_t> page_load_{0};
};

// The header in which a page's commands name its load.
inline constexpr const char* page_load_header = "x-ridgeward-page";

// The host's own page script in the test host: the shared globals, the
// header that names this page load, and the event stream that feeds the
// page's dispatcher.
[[nodiscard]] std::string devhost_page_script(std::uint64_t page_load);

}  // namespace ridgeward::devhost
