#include "capabilities.hpp"

#include <algorithm>

namespace ridgeward::host {

namespace {

// The commands the stored page sends. The key-value store commands are
// granted but its service refuses them (the page then keeps those values in
// local storage); biometric and window-changing commands are not granted.
const std::vector<std::string_view> granted = [] {
    std::vector<std::string_view> commands{
        "plugin:app|version",
        "plugin:dialog|confirm",
        "plugin:dialog|message",
        "plugin:dialog|open",
        "plugin:dialog|save",
        "plugin:event|listen",
        "plugin:event|unlisten",
        "plugin:fs|read_file",
        "plugin:fs|remove",
        "plugin:fs|rename",
        "plugin:fs|write_file",
        "plugin:http|fetch",
        "plugin:http|fetch_cancel",
        "plugin:http|fetch_cancel_body",
        "plugin:http|fetch_read_body",
        "plugin:http|fetch_send",
        "plugin:path|resolve_directory",
        "plugin:pdf|protect",
        "plugin:shell|open",
        "plugin:sql|close",
        "plugin:sql|execute",
        "plugin:sql|load",
        "plugin:sql|select",
        "plugin:sql|select_packed",
        "plugin:store|delete",
        "plugin:store|get",
        "plugin:store|set",
    };
    std::sort(commands.begin(), commands.end());
    return commands;
}();

}  // namespace

const std::vector<std::string_view>& main_capability() {
    return granted;
}

shell::status check_main_capability(const std::string& command) {
    if (std::binary_search(granted.begin(), granted.end(), std::string_view(command))) {
        return shell::success();
    }
    return shell::error::forbidden("Command not allowed for this window: " + command, "capabilities");
}

}  // namespace ridgeward::host
