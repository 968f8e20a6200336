/*
 * Moves the task to the heap so it outlives the caller; GLib's destroy callback then frees it,
 * whether it ran at once or was queued.
 */
#include "main_thread.hpp"

#include <glib.h>

namespace ridgeward::gtk {

void run_on_main(std::function<void()> task) {
    auto* owned = new std::function<void()>(std::move(task));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        owned, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace ridgeward::gtk
