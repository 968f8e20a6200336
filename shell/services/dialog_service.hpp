#pragma once
// "plugin:dialog|open", "save", "confirm" and "message", answered by the
// dialog provider of the running backend (GTK or scripted). Every path the
// user picks joins the file scope's allow-list for the rest of the run.
//
// Its page script routes window.alert to a message box that is not awaited
// and window.confirm to a confirmation answering a Promise<boolean>.

#include "shell/core/service.hpp"

namespace ridgeward::shell {

class dialog_service : public service {
public:
    dialog_service(dialog_provider& dialogs, picked_paths& picked) : dialogs_(dialogs), picked_(picked) {}

    [[nodiscard]] std::string_view name() const override { return "dialog"; }
    void register_commands(command_router& router) override;
    [[nodiscard]] std::string page_script() const override;

private:
    dialog_provider& dialogs_;
    picked_paths& picked_;
};

// Checks the shape of the page's dialog arguments (filters, title,
// defaultPath, multiple, message, kind); a malformed one is refused before
// any dialog shows.
status validate_dialog_args(const json& args);

}  // namespace ridgeward::shell
