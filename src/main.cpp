// Ridgeward's process entry: assembles the shell (services, setup step, menu
// handler, stored page), builds the built-in configuration on its own thread,
// then opens window "main" and runs until it closes.

#include <gtk/gtk.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include "host/core_files.hpp"
#include "host/generated_context.hpp"
#include "host/menu.hpp"
#include "shell/core/app_commands.hpp"
#include "shell/core/deferred_dialogs.hpp"
#include "shell/core/embedded_assets.hpp"
#include "shell/core/instance_lock.hpp"
#include "shell/gtk/gtk_dialogs.hpp"
#include "shell/gtk/gtk_window.hpp"
#include "shell/gtk/single_instance.hpp"
#include "shell/services/registry.hpp"

namespace {

using namespace ridgeward;

constexpr int fatal_exit = 101;
constexpr std::size_t context_stack_size = 8U << 20;

[[noreturn]] void fatal(const std::string& message) {
    std::cerr << message << std::endl;
    std::exit(fatal_exit);
}

struct context_job {
    std::optional<host::application_context> context;
};

void* context_thread_body(void* data) {
    auto* job = static_cast<context_job*>(data);
    try {
        job->context = host::generated_context();
    } catch (const std::exception&) {
        job->context.reset();
    }
    return nullptr;
}

// Builds the context on a named thread with an 8 MiB stack and waits for it.
host::application_context build_context() {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, context_stack_size);
    context_job job;
    pthread_t thread{};
    int failure = pthread_create(&thread, &attributes, &context_thread_body, &job);
    pthread_attr_destroy(&attributes);
    if (failure != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(failure));
    pthread_setname_np(thread, "rw-context");
    pthread_join(thread, nullptr);
    if (!job.context) fatal("the generated application context failed during creation");
    return std::move(*job.context);
}

// A second start on a data folder that a running copy holds: that copy's
// window comes to the front, and this start ends without touching the folder.
int hand_over_to_running_copy(const std::string& bus_id, const std::filesystem::path& folder) {
    bool presented = gtk::activate_running_copy(bus_id);
    std::cerr << "Ridgeward is already running with the data folder " << folder.string()
              << (presented ? "; its window was brought to the front."
                            : "; switch to its window (without a desktop session bus it cannot be brought to the "
                              "front from here).")
              << std::endl;
    return 0;
}

}  // namespace

int main() {
    // Before anything holds a secret, and inherited by the web processes.
    if (auto forbidden = host::forbid_core_files(); !forbidden) {
        fatal("Failed to setup app: " + forbidden.err().message);
    }

    // 0. One running copy per data folder: the lock is held until the process
    // ends, so that no second copy writes the same database.
    auto paths = shell::app_paths::from_environment(host::app_identifier);
    if (auto made = paths.ensure_app_data(); !made) fatal("Failed to setup app: " + made.err().message);
    auto lock = shell::instance_lock::acquire(paths.app_data);
    if (!lock) fatal("Failed to setup app: " + lock.err().message);
    const std::string bus_id = gtk::instance_bus_id(host::app_identifier, paths.app_data);
    if (lock->current() == shell::instance_lock::state::taken) return hand_over_to_running_copy(bus_id, paths.app_data);

    // 1. The shell's parts, with their defaults.
    shell::picked_paths picked;
    shell::event_bus events;
    shell::deferred_dialogs dialogs;
    shell::service_context services_context{paths, picked, events, dialogs};
    shell::command_router router;
    events.register_commands(router);

    // 2. The services, in their fixed order.
    std::vector<std::unique_ptr<shell::service>> services;
    std::vector<std::string> scripts{"window.__RIDGEWARD__ = window.__RIDGEWARD__ || {};"};
    try {
        services = shell::make_services(services_context);
        for (auto& each : services) {
            each->register_commands(router);
            if (auto script = each->page_script(); !script.empty()) scripts.push_back(std::move(script));
        }
    } catch (const std::exception& failure) {
        fatal(std::string("running the application failed: ") + failure.what());
    }

    // 3-4. Setup step, menu handler and stored page are wired below, once the
    // window exists; the window answers with the page's content security
    // policy (shell/core/content_policy.hpp).
    shell::embedded_page page(shell::embedded_assets());

    // 5. The built-in configuration, on its own thread.
    auto context = build_context();
    router.set_capability_check(context.capability_check);
    shell::register_app_commands(router, context.config.version);

    // 6. Run: window "main" first, then the setup step, then the loop.
    if (!gtk_init_check(nullptr, nullptr)) {
        const char* display = std::getenv("DISPLAY");
        fatal(std::string("Failed to setup app: cannot open display ") + (display ? display : "(DISPLAY is not set)"));
    }

    const char* echo = std::getenv("RIDGEWARD_ECHO_CONSOLE");
    bool echo_console = echo != nullptr && std::string_view(echo) == "1";
    gtk::gtk_backend backend(
        {context.config.page_scheme, context.config.page_host, paths.app_data / "webview", echo_console});
    const host::window_config* main_window = context.window("main");
    if (main_window == nullptr) fatal("Failed to setup app: no window main is configured");
    shell::page_setup setup{page, router, events, picked, scripts};
    if (auto opened = backend.open_window(host::window_options_for(context, *main_window), setup); !opened) {
        fatal("Failed to setup app: " + opened.err().message);
    }
    dialogs.attach(gtk::make_gtk_dialogs(backend.native_window()));
    backend.on_menu_choice([&](const std::string& id) {
        // Test runs check menu accelerators without a page listener.
        if (echo_console) std::cerr << "[host] menu choice " << id << std::endl;
        host::menu_event_handler(backend, events, id);
    });
    if (auto ready = host::setup_hook(backend); !ready) fatal("Failed to setup app: " + ready.err().message);
    // Without a session bus a later start only says that this copy runs.
    gtk::serve_activations(bus_id, [&backend] { backend.present(); });

    backend.run();
    for (auto& each : services) each->interrupt();
    return 0;
}
