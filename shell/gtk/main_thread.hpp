#pragma once
// The one way GTK and WebKit work reaches the main loop from another thread.

#include <functional>

namespace ridgeward::gtk {

// Runs the task on the main loop: at once when called on the main thread
// while it runs the loop, otherwise queued. Safe from any thread.
void run_on_main(std::function<void()> task);

}  // namespace ridgeward::gtk
