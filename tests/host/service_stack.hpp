#pragma once
// Every service of the program registered on one router, over a fresh
// per-user folder tree and scripted dialogs, as the window wires them.

#include <memory>
#include <vector>

#include "service_harness.hpp"
#include "shell/core/event_bus.hpp"
#include "shell/services/registry.hpp"
#include "shell/services/scripted_dialogs.hpp"

namespace ridgeward::test {

struct service_stack {
    temp_home home;
    shell::picked_paths picked;
    shell::event_bus events;
    shell::scripted_dialogs dialogs;
    shell::service_context ctx{home.paths, picked, events, dialogs};
    shell::command_router router;
    // Declared last, so the services go before the router and context they use.
    std::vector<std::unique_ptr<shell::service>> services;

    service_stack() : services(shell::make_services(ctx)) {
        for (auto& service : services) service->register_commands(router);
    }
    service_stack(const service_stack&) = delete;
    service_stack& operator=(const service_stack&) = delete;
};

}  // namespace ridgeward::test
