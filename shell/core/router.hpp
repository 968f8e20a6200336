#pragma once
// One table of commands: name -> handler. Every dispatch passes the capability
// check first; a refused or unknown command changes nothing.

#include <functional>
#include <string>
#include <unordered_map>

#include "command.hpp"

namespace ridgeward::shell {

// Answers whether the page may run a command; the message explains a refusal.
using capability_check_fn = std::function<status(const std::string& command)>;

class command_router {
public:
    // Registers a command. A duplicate name is a programming error and
    // throws std::logic_error, which stops start-up.
    void add(const std::string& name, handler_fn handler);

    void set_capability_check(capability_check_fn check);

    [[nodiscard]] bool has(const std::string& name) const;

    // Runs the command, or answers the refusal. Exceptions thrown by a handler
    // become a 500 answer with their message. May run on any thread.
    void dispatch(request req, const respond_fn& respond) const;

private:
    std::unordered_map<std::string, handler_fn> handlers_;
    capability_check_fn check_;
};

}  // namespace ridgeward::shell
