#pragma once
// "plugin:path|resolve_directory" {directory: code}: the application folder
// for its code (14), the folder the SQL service keeps its databases in.
// Other codes are refused.

#include "shell/core/service.hpp"

namespace ridgeward::shell {

inline constexpr int app_data_directory_code = 14;

class path_service : public service {
public:
    explicit path_service(const app_paths& paths) : paths_(paths) {}

    [[nodiscard]] std::string_view name() const override { return "path"; }
    void register_commands(command_router& router) override;

private:
    const app_paths& paths_;
};

}  // namespace ridgeward::shell
