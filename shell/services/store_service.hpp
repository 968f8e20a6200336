#pragma once
// "plugin:store|get", "set" and "delete": refused. The page names no store,
// so there is nothing to read or write; it keeps those values in the web
// view's local storage instead.

#include "shell/core/service.hpp"

namespace ridgeward::shell {

class store_service : public service {
public:
    [[nodiscard]] std::string_view name() const override { return "store"; }
    void register_commands(command_router& router) override;
};

}  // namespace ridgeward::shell
