#pragma once
// Bringing the running copy's window to the front when the program is
// started again on the same data folder, through GtkApplication's
// single-instance activation over the desktop session bus. The data folder's
// lock (shell/core/instance_lock.hpp) decides which copy runs; this only
// passes the second start on to it. Main thread only.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ridgeward::gtk {

// The application id on the bus: one per data folder (its device and inode,
// whatever path leads to it), so that a copy running on another folder
// (another XDG_DATA_HOME) never answers for this one.
[[nodiscard]] std::string instance_bus_id(std::string_view identifier, const std::filesystem::path& data_folder);

// The running copy's side, called once: `present` runs on the main loop at
// every later start until the process ends. Without a session bus (or with
// the id taken on it) nothing is registered, and later starts are told that
// the window cannot be brought to the front.
void serve_activations(const std::string& bus_id, std::function<void()> present);

// A later start's side: asks the running copy to bring its window to the
// front; false when no copy registered under the id answers on a session bus.
[[nodiscard]] bool activate_running_copy(const std::string& bus_id);

}  // namespace ridgeward::gtk
