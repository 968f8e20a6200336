/*
 * Keeps a map from event name to listener ids and hands an emitted event to the sink once for each
 * id under its name. One mutex guards the map and the sink, so listeners may change on one thread
 * while another emits. The page reaches listen() and unlisten() through two commands, which check
 * the arguments first and answer a 400 without touching the map when one is missing or of the
 * wrong type.
 */
#include "event_bus.hpp"

#include <vector>

#include "router.hpp"

namespace ridgeward::shell {

void event_bus::set_sink(event_sink_fn sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void event_bus::listen(const std::string& event, std::uint64_t listener_id) {
    std::lock_guard lock(mutex_);
    listeners_[event].insert(listener_id);
}

void event_bus::unlisten(const std::string& event, std::uint64_t listener_id) {
    std::lock_guard lock(mutex_);
    auto found = listeners_.find(event);
    if (found == listeners_.end()) return;
    found->second.erase(listener_id);
    // Dropping the emptied set keeps names without listeners from piling up in the map.
    if (found->second.empty()) listeners_.erase(found);
}

void event_bus::clear() {
    std::lock_guard lock(mutex_);
    listeners_.clear();
}

void event_bus::emit(const std::string& event, const json& payload) {
    std::vector<std::uint64_t> targets;
    event_sink_fn sink;
    {
        // Ids and sink are copied under the lock and used after its release: the mutex is not
        // recursive, so a sink that called listen() or unlisten() on this thread would otherwise
        // deadlock. A listener removed after the copy still gets this event.
        std::lock_guard lock(mutex_);
        auto found = listeners_.find(event);
        if (found != listeners_.end()) targets.assign(found->second.begin(), found->second.end());
        sink = sink_;
    }
    // Without a sink the event is dropped, not queued for later.
    if (!sink) return;
    for (auto id : targets) sink(id, event, payload);
}

namespace {

result<std::string> event_name(const json& args) {
    auto found = args.find("event");
    if (found == args.end() || !found->is_string() || found->get<std::string>().empty()) {
        return error::bad_request("Missing event name", "event");
    }
    return found->get<std::string>();
}

result<std::uint64_t> listener_id(const json& args, const char* key) {
    auto found = args.find(key);
    // The JSON parser stores 7 as unsigned, -1 as signed and 7.0 as a float, so the last two are
    // refused, as is the string "7".
    if (found == args.end() || !found->is_number_unsigned()) {
        return error::bad_request(std::string("Missing or invalid ") + key, "event");
    }
    return found->get<std::uint64_t>();
}

}  // namespace

void event_bus::register_commands(command_router& router) {
    router.add("plugin:event|listen", sync_json_handler([this](const json& args) -> result<json> {
                   auto event = event_name(args);
                   if (!event) return event.err();
                   auto id = listener_id(args, "handler");
                   if (!id) return id.err();
                   listen(*event, *id);
                   return json(*id);
               }));
    router.add("plugin:event|unlisten", sync_json_handler([this](const json& args) -> result<json> {
                   auto event = event_name(args);
                   if (!event) return event.err();
                   auto id = listener_id(args, "eventId");
                   if (!id) return id.err();
                   unlisten(*event, *id);
                   return json(nullptr);
               }));
}

}  // namespace ridgeward::shell
