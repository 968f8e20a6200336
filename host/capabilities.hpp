#pragma once
// The one capability set the program compiles in: the commands the stored page
// of window "main" may run. Everything else is refused before any handler runs.

#include <string>
#include <string_view>
#include <vector>

#include "shell/core/result.hpp"

namespace ridgeward::host {

// Every command granted to the page, sorted. Data, read in one place.
const std::vector<std::string_view>& main_capability();

// Succeeds for a granted command; otherwise a 403 error naming the command.
shell::status check_main_capability(const std::string& command);

}  // namespace ridgeward::host
