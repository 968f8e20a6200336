#pragma once
// Host-to-page events. The page registers listeners with "plugin:event|listen"
// and removes them with "plugin:event|unlisten"; emit() hands every matching
// listener to the backend's sink, which delivers it to the page's dispatcher.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "command.hpp"

namespace ridgeward::shell {

class command_router;

// Delivers one event to one page listener. Called on the emitting thread; the
// backend marshals to its own loop.
using event_sink_fn = std::function<void(std::uint64_t listener_id, const std::string& event, const json& payload)>;

class event_bus {
public:
    void set_sink(event_sink_fn sink);

    void listen(const std::string& event, std::uint64_t listener_id);
    // Removing a listener that is not registered is not an error.
    void unlisten(const std::string& event, std::uint64_t listener_id);
    // Forgets every listener, e.g. when the page reloads.
    void clear();

    // Sends the event to every listener of that name. Safe from any thread.
    void emit(const std::string& event, const json& payload);

    // "plugin:event|listen" {event, handler} and "plugin:event|unlisten"
    // {event, eventId}.
    void register_commands(command_router& router);

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::set<std::uint64_t>> listeners_;
    event_sink_fn sink_;
};

}  // namespace ridgeward::shell
