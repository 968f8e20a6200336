#pragma once
// Pieces shared by the services' page scripts: they reach the host the same
// way ui/services/bridge.ts does, over the window's message handler, or with
// a same-origin POST to /ipc/<command> on the test host.

namespace ridgeward::shell {

// Defines `send(command, args)` inside a script's own function scope: a
// promise of the command's JSON answer, rejected when the command fails.
inline constexpr const char* page_script_send =
    "const send = (command, args) => {"
    "  const handlers = window.webkit && window.webkit.messageHandlers;"
    "  const headers = {'Content-Type': 'application/json'};"
    "  if (handlers && handlers.ridgeward) {"
    "    return handlers.ridgeward.postMessage({command, headers, body: JSON.stringify(args)})"
    "      .then((answer) => JSON.parse(answer));"
    "  }"
    "  return fetch('/ipc/' + encodeURIComponent(command), {"
    "    method: 'POST', headers, body: JSON.stringify(args), credentials: 'same-origin'})"
    "    .then((response) => (response.ok ? response.json() : Promise.reject(new Error(command + ' failed'))));"
    "};";

}  // namespace ridgeward::shell
