#pragma once
// No commands: its page script installs the platform facts as constants,
// window.__RIDGEWARD__.os = {platform, family, arch, version, exeExtension},
// before any page script runs.

#include "shell/core/service.hpp"

namespace ridgeward::shell {

struct os_facts {
    std::string platform = "linux";
    std::string family = "unix";
    std::string arch;     // the machine name, e.g. "x86_64"
    std::string version;  // the kernel release
    std::string exe_extension;

    static os_facts of_this_machine();
};

class os_info_service : public service {
public:
    explicit os_info_service(os_facts facts = os_facts::of_this_machine()) : facts_(std::move(facts)) {}

    [[nodiscard]] std::string_view name() const override { return "os"; }
    void register_commands(command_router&) override {}
    [[nodiscard]] std::string page_script() const override;

private:
    os_facts facts_;
};

}  // namespace ridgeward::shell
