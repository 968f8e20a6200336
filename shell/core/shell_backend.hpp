#pragma once
// The one small interface between the portable host and a desktop backend
// (GTK + WebKitGTK today). No toolkit type appears here.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "router.hpp"
#include "service.hpp"
#include "stored_files.hpp"

namespace ridgeward::shell {

struct rgba_image {
    int width = 0;
    int height = 0;
    std::span<const unsigned char> pixels;  // width * height * 4 bytes, row by row
};

struct window_options {
    std::string label;
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    bool resizable = true;
    bool file_drop = true;
    rgba_image icon;
};

struct menu_entry {
    std::string id;  // empty for a separator
    std::string label;
    std::string accelerator;  // e.g. "CmdOrCtrl+Shift+/"; empty for none
    [[nodiscard]] bool is_separator() const { return id.empty(); }
};

struct submenu {
    std::string label;
    std::vector<menu_entry> entries;
};

// What the window serves and whom it talks to. Everything referenced must
// outlive the backend's run().
struct page_setup {
    const page_source& page;
    const command_router& router;
    event_bus& events;
    picked_paths& picked;
    // Installed in order at document start of the top frame, before any
    // script of the page.
    std::vector<std::string> scripts;
};

using menu_choice_fn = std::function<void(const std::string& item_id)>;

class shell_backend {
public:
    virtual ~shell_backend() = default;
    // Creates the window with its web view and starts loading the page.
    [[nodiscard]] virtual status open_window(const window_options& options, const page_setup& page) = 0;
    [[nodiscard]] virtual bool has_window(std::string_view label) const = 0;
    // Sets the window's menu bar; replaces any earlier one.
    [[nodiscard]] virtual status set_menu(std::string_view label, const std::vector<submenu>& menus) = 0;
    // Called on the main thread with the id of every chosen menu item.
    virtual void on_menu_choice(menu_choice_fn handler) = 0;
    // Runs the event loop until the window is closed.
    virtual void run() = 0;
};

}  // namespace ridgeward::shell
