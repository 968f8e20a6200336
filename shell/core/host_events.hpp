#pragma once
// The three events the host sends to the page, built the same way by the
// window and by ridgeward-devhost.

#include <string>
#include <vector>

#include "service.hpp"

namespace ridgeward::shell {

inline constexpr const char* menu_event = "menu-event";
inline constexpr const char* file_drop_event = "file-drop";
inline constexpr const char* window_focus_event = "window-focus";

// {"kind": "enter"|"over"|"drop"|"leave"}; a drop adds "paths" and
// "position": {"x", "y"}.
[[nodiscard]] json file_drop_payload(const std::string& kind);
[[nodiscard]] json file_drop_payload(const std::vector<std::string>& paths, double x, double y);

// Emits an event; a "file-drop" of kind "drop" first allows its absolute paths
// for the rest of the run, as a dialog pick does.
void emit_host_event(event_bus& events, picked_paths& picked, const std::string& event, const json& payload);

}  // namespace ridgeward::shell
