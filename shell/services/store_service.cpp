/*
 * Registers the same refusal under three commands: the handler ignores its arguments and answers
 * every call with one fixed bad-request error.
 */
#include "store_service.hpp"

namespace ridgeward::shell {

void store_service::register_commands(command_router& router) {
    for (const char* command : {"plugin:store|get", "plugin:store|set", "plugin:store|delete"}) {
        router.add(command, sync_json_handler([](const json&) -> result<json> {
                       return error::bad_request("No key-value store is loaded; the command names none", "store");
                   }));
    }
}

}  // namespace ridgeward::shell
