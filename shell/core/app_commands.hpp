#pragma once
// The shell's own "plugin:app|*" commands.

#include <string>

#include "router.hpp"

namespace ridgeward::shell {

// "plugin:app|version" answers the configured version as a JSON string.
void register_app_commands(command_router& router, std::string version);

}  // namespace ridgeward::shell
