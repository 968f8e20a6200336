#include "registry.hpp"

namespace ridgeward::shell {

std::vector<std::unique_ptr<service>> make_services(service_context& ctx) {
    (void)ctx;
    std::vector<std::unique_ptr<service>> services;
    return services;
}

}  // namespace ridgeward::shell
