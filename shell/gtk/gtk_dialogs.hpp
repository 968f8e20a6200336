#pragma once
// Native dialogs of the window: GTK file choosers for open and save, message
// boxes for message and confirm, each transient for the main window and
// asynchronous. Calls may come from any thread; all GTK work runs on the
// main loop and the answer is given from there.

#include <gtk/gtk.h>

#include <memory>

#include "shell/core/service.hpp"

namespace ridgeward::gtk {

std::unique_ptr<shell::dialog_provider> make_gtk_dialogs(GtkWindow* parent);

}  // namespace ridgeward::gtk
