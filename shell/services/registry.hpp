#pragma once
// The host's services, built in one place so the window and ridgeward-devhost
// register exactly the same commands and page scripts.

#include <memory>
#include <vector>

#include "shell/core/service.hpp"

namespace ridgeward::shell {

// In order: SQL, dialogs, files, key-value store, OS information, HTTP,
// link opener, paths, PDF protection. The context must outlive the services.
std::vector<std::unique_ptr<service>> make_services(service_context& ctx);

}  // namespace ridgeward::shell
