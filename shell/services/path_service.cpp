/*
 * Maps one directory code to the application folder, read through a reference at each call, so the
 * app_paths object must outlive the service.
 */
#include "path_service.hpp"

namespace ridgeward::shell {

void path_service::register_commands(command_router& router) {
    router.add("plugin:path|resolve_directory", sync_json_handler([this](const json& args) -> result<json> {
                   auto code = args.find("directory");
                   // 14.0 is parsed as a float and stops here, although it would compare equal to
                   // 14 below.
                   if (code == args.end() || !code->is_number_integer()) {
                       return error::bad_request("directory must be a directory code", "path");
                   }
                   // Compared as the JSON number it is: 4294967310 is no 14.
                   if (*code != app_data_directory_code) {
                       return error::bad_request("Unsupported directory code " + code->dump(), "path");
                   }
                   return json(paths_.app_data.string());
               }));
}

}  // namespace ridgeward::shell
