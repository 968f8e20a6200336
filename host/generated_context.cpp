/*
 * Fills one application_context with settings fixed at compile time, including a single window,
 * "main". The start-up code can then look a window up by its label and pass the entry to
 * window_options_for, which combines it with the shared icon into the backend's options. The list
 * of granted commands and the function that checks them come from the same module, so the two
 * agree.
 */
#include "generated_context.hpp"

#include <array>

#include "host/capabilities.hpp"

namespace ridgeward::host {
namespace {

constexpr int window_icon_size = 64;
// Four bytes per pixel, so 4 * 64 * 64 = 16384. More values than that in the included data would
// not compile; missing ones would be zero.
constexpr std::array<unsigned char, std::size_t{4} * window_icon_size * window_icon_size> window_icon_pixels{
#include "host/window_icon.inc"
};

}  // namespace

// The pointer leads into config.windows: it holds only while the context lives and that vector is
// unchanged. Null means no window has this label.
const window_config* application_context::window(std::string_view label) const {
    for (const auto& candidate : config.windows) {
        if (candidate.label == label) return &candidate;
    }
    return nullptr;
}

application_context generated_context() {
    application_context context;
    context.config.product_name = "Ridgeward";
    context.config.version = "1.14.0";
    context.config.identifier = app_identifier;
    context.config.page_scheme = "ridgeward";
    context.config.page_host = "localhost";

    // Fields not set here keep the defaults of window_config, such as resizable and file_drop.
    window_config main;
    main.label = "main";
    main.page = "/index.html";
    main.title = "Ridgeward";
    main.width = 1200;
    main.height = 800;
    main.min_width = 900;
    main.min_height = 600;
    context.config.windows.push_back(main);

    context.package = {"ridgeward", "1.14.0", "Kelvane", "Privacy-first financial portfolio management"};
    context.window_icon = {window_icon_size, window_icon_size, window_icon_pixels};
    context.main_capability = main_capability();
    context.capability_check = check_main_capability;
    return context;
}

shell::window_options window_options_for(const application_context& context, const window_config& window) {
    shell::window_options options;
    options.label = window.label;
    options.title = window.title;
    options.width = window.width;
    options.height = window.height;
    options.min_width = window.min_width;
    options.min_height = window.min_height;
    options.resizable = window.resizable;
    options.file_drop = window.file_drop;
    options.icon = context.window_icon;
    return options;
}

}  // namespace ridgeward::host
