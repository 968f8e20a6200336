/*
 * Lowers RLIMIT_CORE with a single setrlimit call and turns a refusal by the system into an error
 * status carrying the errno text.
 */
#include "core_files.hpp"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace ridgeward::host {

shell::status forbid_core_files() {
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_CORE, &none) != 0) {
        return shell::error::failed(std::string("cannot turn off core files: ") + std::strerror(errno), "host");
    }
    return shell::success();
}

}  // namespace ridgeward::host
