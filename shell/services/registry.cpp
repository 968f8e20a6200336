/*
 * Builds the services in a fixed order and hands their ownership to the caller. Some draw on the
 * shared context, while the rest run on their default arguments.
 */
#include "registry.hpp"

#include "dialog_service.hpp"
#include "fs_service.hpp"
#include "http_service.hpp"
#include "opener_service.hpp"
#include "os_info_service.hpp"
#include "path_service.hpp"
#include "pdf_service.hpp"
#include "sql_service.hpp"
#include "store_service.hpp"

namespace ridgeward::shell {

std::vector<std::unique_ptr<service>> make_services(service_context& ctx) {
    std::vector<std::unique_ptr<service>> services;
    services.push_back(std::make_unique<sql_service>(ctx.paths));
    services.push_back(std::make_unique<dialog_service>(ctx.dialogs, ctx.picked));
    services.push_back(std::make_unique<fs_service>(ctx.paths, ctx.picked));
    services.push_back(std::make_unique<store_service>());
    // The default argument calls uname here, so the facts are fixed from this point.
    services.push_back(std::make_unique<os_info_service>());
    // The default limits apply: a 32 MiB body cap and 1 MiB buffered before the transfer pauses.
    services.push_back(std::make_unique<http_service>());
    services.push_back(std::make_unique<opener_service>());
    services.push_back(std::make_unique<path_service>(ctx.paths));
    services.push_back(std::make_unique<pdf_service>());
    return services;
}

}  // namespace ridgeward::shell
