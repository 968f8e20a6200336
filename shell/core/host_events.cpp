/*
 * Builds the file-drop payloads and sends host events to the page through the event bus.
 */
#include "host_events.hpp"

namespace ridgeward::shell {

json file_drop_payload(const std::string& kind) {
    return {{"kind", kind}};
}

json file_drop_payload(const std::vector<std::string>& paths, double x, double y) {
    return {{"kind", "drop"}, {"paths", paths}, {"position", {{"x", x}, {"y", y}}}};
}

void emit_host_event(event_bus& events, picked_paths& picked, const std::string& event, const json& payload) {
    // The object test must come first, since value() throws on any other JSON type.
    if (event == file_drop_event && payload.is_object() && payload.value("kind", "") == "drop") {
        if (auto paths = payload.find("paths"); paths != payload.end() && paths->is_array()) {
            for (const auto& path : *paths) {
                // Paths are added before the emit below, so a command the page sends on hearing of
                // the drop already finds them.
                if (path.is_string()) picked.add(path.get<std::string>());
            }
        }
    }
    events.emit(event, payload);
}

}  // namespace ridgeward::shell
