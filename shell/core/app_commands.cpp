/*
 * Registers the version command, whose handler owns its copy of the string and ignores the
 * arguments it receives.
 */
#include "app_commands.hpp"

namespace ridgeward::shell {

void register_app_commands(command_router& router, std::string version) {
    router.add("plugin:app|version", sync_json_handler([version = std::move(version)](const json&) -> result<json> {
                   return json(version);
               }));
}

}  // namespace ridgeward::shell
