/*
 * Opens page-supplied addresses through an injected launcher, GIO by default. A link click runs
 * the page script, which sends the address to the command; there the type check and check_openable
 * both come before launch_, so a refused address never reaches the desktop.
 */
#include "opener_service.hpp"

#include <gio/gio.h>

#include "page_script.hpp"
#include "url_scope.hpp"

namespace ridgeward::shell {

status launch_with_gio(const std::string& address) {
    GError* failure = nullptr;
    if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &failure)) return success();
    std::string message = failure ? failure->message : "no handler";
    // message already holds a copy of the text, which this call frees along with the error.
    g_clear_error(&failure);
    return error::failed("Could not open the address: " + message, "shell");
}

void opener_service::register_commands(command_router& router) {
    router.add("plugin:shell|open", sync_json_handler([this](const json& args) -> result<json> {
                   auto path = args.find("path");
                   if (path == args.end() || !path->is_string()) {
                       return error::bad_request("path must be the address to open", "shell");
                   }
                   const auto& address = path->get_ref<const std::string&>();
                   if (auto allowed = check_openable(address); !allowed) return allowed.err();
                   if (auto opened = launch_(address); !opened) return opened.err();
                   return json(nullptr);
               }));
}

std::string opener_service::page_script() const {
    // The function wrapper keeps send out of the page's globals. link.href is the resolved
    // absolute address, so a relative link on an https page passes the test too.
    return std::string("(() => {") + page_script_send +
           "document.addEventListener('click', (event) => {"
           "  if (event.defaultPrevented || event.button !== 0) return;"
           "  const link = event.target instanceof Element ? event.target.closest('a[target=\"_blank\"]') : null;"
           "  if (!link || !/^(https?:|mailto:|tel:)/i.test(link.href)) return;"
           "  event.preventDefault();"
           "  send('plugin:shell|open', {path: link.href}).catch(() => {});"
           "});"
           "})();";
}

}  // namespace ridgeward::shell
