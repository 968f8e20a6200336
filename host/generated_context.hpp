#pragma once
// The program's built-in configuration: no configuration file exists, every
// fixed setting of the host is compiled in and built here in one call.

#include <string>
#include <string_view>
#include <vector>

#include "shell/core/router.hpp"
#include "shell/core/shell_backend.hpp"

namespace ridgeward::host {

struct window_config {
    std::string label;
    std::string page;  // stored file loaded at start
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    bool resizable = true;
    bool decorations = true;
    bool visible = true;
    bool focused = true;
    bool centered = false;
    bool maximized = false;
    bool fullscreen = false;
    bool always_on_top = false;
    bool file_drop = true;
};

struct package_info {
    std::string name;
    std::string version;
    std::string authors;
    std::string description;
};

struct app_config {
    std::string product_name;
    std::string version;
    std::string identifier;
    // The page's origin, fixed for every version: its local storage lives here.
    std::string page_scheme;
    std::string page_host;
    std::vector<window_config> windows;
};

struct application_context {
    app_config config;
    package_info package;
    shell::rgba_image window_icon;
    // Commands the stored page of window "main" may run.
    std::vector<std::string_view> main_capability;
    shell::capability_check_fn capability_check;

    [[nodiscard]] const window_config* window(std::string_view label) const;
};

// Names the per-user application folder. The services need it before the
// context is built, so it also stands on its own.
inline constexpr const char* app_identifier = "com.kelvane.ridgeward";

// Builds the whole context. Runs on the context thread at start-up.
[[nodiscard]] application_context generated_context();

// The window options the backend needs for one configured window.
[[nodiscard]] shell::window_options window_options_for(const application_context& context, const window_config& window);

}  // namespace ridgeward::host
