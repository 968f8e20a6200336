#include "single_instance.hpp"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <string>

#include "glib_handles.hpp"

// GApplication warns when an application registered on the bus is finalized
// outside g_application_run, which the window does not use; a registered
// application therefore stays referenced until the process ends, and its
// registration ends with it.

namespace ridgeward::gtk {

std::string instance_bus_id(std::string_view identifier, const std::filesystem::path& data_folder) {
    // The folder itself, not the path to it: through a symlinked home or a
    // bind mount of the folder the same device and inode are reached, so
    // every path to one folder finds the copy that runs on it. The folder
    // exists by now; the path as given is only a last resort.
    struct stat folder {};
    std::string key = ::stat(data_folder.c_str(), &folder) == 0
                          ? std::to_string(folder.st_dev) + ":" + std::to_string(folder.st_ino)
                          : data_folder.string();
    gchar_ptr digest(g_compute_checksum_for_string(G_CHECKSUM_SHA256, key.c_str(), -1));
    // An element of a bus name may not begin with a digit.
    return std::string(identifier) + ".folder_" + std::string(digest.get(), 16);
}

void serve_activations(const std::string& bus_id, std::function<void()> present) {
    static std::function<void()> on_activate;
    on_activate = std::move(present);
    gobject_ptr<GtkApplication> app(gtk_application_new(bus_id.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    g_signal_connect(app.get(), "activate", G_CALLBACK(+[](GApplication*, gpointer) { on_activate(); }), nullptr);
    if (!g_application_register(G_APPLICATION(app.get()), nullptr, nullptr)) return;
    if (g_application_get_is_remote(G_APPLICATION(app.get()))) return;
    (void)app.release();
}

bool activate_running_copy(const std::string& bus_id) {
    // A launcher never becomes the primary instance itself, so two starts at
    // the same moment cannot take the id from the copy that holds the lock;
    // its registration fails when no primary answers.
    gobject_ptr<GtkApplication> app(gtk_application_new(bus_id.c_str(), G_APPLICATION_IS_LAUNCHER));
    if (!g_application_register(G_APPLICATION(app.get()), nullptr, nullptr)) return false;
    if (!g_application_get_is_remote(G_APPLICATION(app.get()))) return false;  // no session bus
    GtkApplication* remote = app.release();
    g_application_activate(G_APPLICATION(remote));
    // The activation is sent without waiting for an answer; it must leave
    // before the process ends.
    GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(remote));
    return bus != nullptr && g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

}  // namespace ridgeward::gtk
