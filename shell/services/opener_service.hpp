#pragma once
// "plugin:shell|open" {path: address}: hands an http, https, mailto or tel
// address to the desktop's default handler, never through a shell command.
// Its page script routes clicks on target="_blank" links with such an
// address to this command.

#include <functional>

#include "shell/core/service.hpp"

namespace ridgeward::shell {

// Opens an address with the desktop's handler. May run on any thread.
using launch_fn = std::function<status(const std::string& address)>;

// The default launcher: GIO's handler for the address's scheme.
status launch_with_gio(const std::string& address);

class opener_service : public service {
public:
    explicit opener_service(launch_fn launch = launch_with_gio) : launch_(std::move(launch)) {}

    [[nodiscard]] std::string_view name() const override { return "shell"; }
    void register_commands(command_router& router) override;
    [[nodiscard]] std::string page_script() const override;

private:
    launch_fn launch_;
};

}  // namespace ridgeward::shell
