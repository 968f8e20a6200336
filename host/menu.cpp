/*
 * Builds the Help menu, attaches it to the main window and passes its choices on as events, with
 * the item ids as the link between help_menu and menu_event_handler, which must change together.
 */
#include "menu.hpp"

#include "shell/core/host_events.hpp"

namespace ridgeward::host {

std::vector<shell::submenu> help_menu() {
    return {{"Help",
             {
                 {"user-guide", "User Guide", "CmdOrCtrl+Shift+/"},
                 {"", "", ""},
                 {"about", "About Ridgeward", ""},
             }}};
}

shell::status setup_hook(shell::shell_backend& backend) {
    if (!backend.has_window("main")) return shell::success();
    return backend.set_menu("main", help_menu());
}

void menu_event_handler(const shell::shell_backend& backend, shell::event_bus& events, const std::string& item_id) {
    // The separator's empty id would also stop here.
    if (item_id != "about" && item_id != "user-guide") return;
    if (!backend.has_window("main")) return;
    events.emit(shell::menu_event, item_id);
}

}  // namespace ridgeward::host
