#pragma once
// Pieces shared by the services' page scripts: they reach the host the same
// way ui/services/bridge.ts does, a same-origin POST to /ipc/<command>.

namespace ridgeward::shell {

// Defines `send(command, args)` inside a script's own function scope.
inline constexpr const char* page_script_send =
    "const send = (command, args) => fetch('/ipc/' + encodeURIComponent(command), {"
    "method: 'POST', headers: {'Content-Type': 'application/json'}, body: JSON.stringify(args), "
    "credentials: 'same-origin'});";

}  // namespace ridgeward::shell
