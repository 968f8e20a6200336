/*
 * Looks up a command's handler by name and runs it, turning a refusal, an unknown name or a thrown
 * exception into an error reply. The table has no lock, so add() and set_capability_check() must
 * be finished before dispatch() runs on other threads.
 */
#include "router.hpp"

#include <exception>
#include <stdexcept>

namespace ridgeward::shell {

void command_router::add(const std::string& name, handler_fn handler) {
    if (!handlers_.emplace(name, std::move(handler)).second) {
        throw std::logic_error("command registered twice: " + name);
    }
}

void command_router::set_capability_check(capability_check_fn check) {
    check_ = std::move(check);
}

bool command_router::has(const std::string& name) const {
    return handlers_.contains(name);
}

void command_router::dispatch(request req, const respond_fn& respond) const {
    if (check_) {
        // Checked before the lookup, so a refused name gets the same answer whether or not it is
        // registered.
        if (auto allowed = check_(req.command); !allowed) {
            return respond(reply::of_error(allowed.err()));
        }
    }
    auto found = handlers_.find(req.command);
    if (found == handlers_.end()) {
        return respond(reply::of_error(error::not_found("Unknown command: " + req.command, "router")));
    }
    try {
        // Only exceptions thrown before the handler returns are caught here; work it leaves to
        // another thread must answer its own failures.
        found->second(std::move(req), respond);
    } catch (const std::exception& failure) {
        respond(reply::of_error(error::failed(failure.what(), "router")));
    }
}

}  // namespace ridgeward::shell
