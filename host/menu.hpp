#pragma once
// The Help menu of window "main" and the "menu-event" it sends to the page.

#include <string>
#include <vector>

#include "shell/core/event_bus.hpp"
#include "shell/core/shell_backend.hpp"

namespace ridgeward::host {

// "Help": "User Guide" (Ctrl+Shift+/), a separator, "About Ridgeward".
[[nodiscard]] std::vector<shell::submenu> help_menu();

// Runs once, right after window "main" exists: attaches the Help menu. With
// no such window it attaches nothing and succeeds; an error ends start-up.
[[nodiscard]] shell::status setup_hook(shell::shell_backend& backend);

// For every menu choice (main thread): a known id goes to every listener of
// "menu-event" as its JSON string payload; anything else is ignored.
void menu_event_handler(const shell::shell_backend& backend, shell::event_bus& events, const std::string& item_id);

}  // namespace ridgeward::host
