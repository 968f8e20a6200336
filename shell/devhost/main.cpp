// ridgeward-devhost: the page and the host's services over loopback HTTP, for
// end-to-end tests and development in a browser. Never installed.
//   ridgeward-devhost [--port N] [--page-dir DIR] [--max-body BYTES]

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devhost_app.hpp"
#include "devhost_options.hpp"
#include "host/generated_context.hpp"
#include "shell/core/app_commands.hpp"
#include "shell/core/content_policy.hpp"
#include "shell/core/embedded_assets.hpp"
#include "shell/core/instance_lock.hpp"
#include "shell/core/secrets.hpp"
#include "shell/services/registry.hpp"

namespace {

using namespace ridgeward;

devhost::devhost_options parse_options(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    auto parsed = devhost::parse_devhost_options(arguments);
    if (!parsed) {
        std::cerr << "ridgeward-devhost: " << parsed.err().message << "\n" << devhost::devhost_usage << "\n";
        std::exit(2);
    }
    return std::move(*parsed);
}

shell::instance_lock hold_data_folder(const shell::app_paths& paths) {
    auto fail = [](const std::string& message) {
        std::cerr << "ridgeward-devhost: " << message << "\n";
        std::exit(1);
    };
    if (auto made = paths.ensure_app_data(); !made) fail(made.err().message);
    auto lock = shell::instance_lock::acquire(paths.app_data);
    if (!lock) fail(lock.err().message);
    if (lock->current() == shell::instance_lock::state::taken) {
        fail("another copy of Ridgeward is already running with the data folder " + paths.app_data.string() +
             "; stop it first");
    }
    return std::move(*lock);
}

}  // namespace

int main(int argc, char** argv) {
    auto opts = parse_options(argc, argv);

    // Signals are taken by sigwait below; every thread started later inherits
    // the mask, so none of them is interrupted.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    auto context = host::generated_context();
    auto paths = shell::app_paths::from_environment(context.config.identifier);
    // Held until the process ends: one copy per data folder, window included.
    auto lock = hold_data_folder(paths);
    shell::picked_paths picked;
    shell::event_bus events;
    shell::scripted_dialogs dialogs;
    shell::service_context services_context{paths, picked, events, dialogs};

    shell::command_router router;
    router.set_capability_check(context.capability_check);
    events.register_commands(router);
    shell::register_app_commands(router, context.config.version);
    auto services = shell::make_services(services_context);
    std::vector<std::string> scripts;
    for (auto& each : services) {
        each->register_commands(router);
        if (auto script = each->page_script(); !script.empty()) scripts.push_back(std::move(script));
    }

    std::unique_ptr<shell::page_source> page;
    if (opts.page_dir.empty()) {
        page = std::make_unique<shell::embedded_page>(shell::embedded_assets());
    } else {
        page = std::make_unique<shell::directory_page>(opts.page_dir);
    }

    devhost::event_stream stream;
    events.set_sink([&stream](std::uint64_t id, const std::string& event, const shell::json& payload) {
        stream.publish(id, event, payload);
    });
    auto token = shell::random_hex(24);
    if (!token) {
        std::cerr << "ridgeward-devhost: no random bytes for the token: " << std::strerror(errno) << "\n";
        return 1;
    }
    devhost::devhost_app app({*page, router, events, picked, dialogs, stream, std::move(scripts)}, *token);
    devhost::http_server_options serving;
    serving.max_body = opts.max_body;
    serving.headers = {{"Content-Security-Policy", shell::content_security_policy_for(*page)}};
    serving.screen = [&app](const devhost::http_request& head) { return app.screen(head); };
    devhost::http_server server([&app](const devhost::http_request& request) { return app.handle(request); },
                                std::move(serving));
    auto port = server.start(opts.port);
    if (!port) {
        std::cerr << "ridgeward-devhost: " << port.err().message << "\n";
        return 1;
    }
    std::string origin = "http://127.0.0.1:" + std::to_string(*port);
    app.set_origin(origin);  // before the first request can arrive
    server.serve();
    std::cout << "ridgeward-devhost listening on " << origin << "/?token=" << *token << std::endl;

    int received = 0;
    sigwait(&stop_signals, &received);
    // Commands still running (a statement without end) answer now, so their
    // connections can end.
    for (auto& each : services) each->interrupt();
    stream.close();
    if (!server.stop(std::chrono::seconds(3))) {
        // A command still running (a stalled fetch, say) holds its thread;
        // its services cannot be torn down under it.
        std::cout.flush();
        std::_Exit(0);
    }
    return 0;
}
