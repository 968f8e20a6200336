// Test driver for the GTK dialogs under Xvfb: a bare window titled
// "Ridgeward Dialogs" and the dialog provider over it. Reads one request a
// line on stdin, {"call": "open"|"save"|"confirm"|"message", "args": {...}},
// from a worker thread (as the bridge calls it) and prints each answer as a
// line {"answer": ...} or {"error": "..."}. Ends at the end of its input.

#include <gtk/gtk.h>

#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "shell/gtk/gtk_dialogs.hpp"

using ridgeward::shell::json;

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::cerr << "dialogs_driver: cannot open display\n";
        return 1;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Ridgeward Dialogs");
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
    gtk_widget_show_all(window);
    auto dialogs = ridgeward::gtk::make_gtk_dialogs(GTK_WINDOW(window));

    std::mutex output;
    auto print = [&output](const json& line) {
        std::lock_guard lock(output);
        std::cout << line.dump() << std::endl;
    };
    std::thread reader([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
            json request = json::parse(line, nullptr, false);
            if (!request.is_object()) {
                print({{"error", "not a JSON object"}});
                continue;
            }
            auto done = [&print](ridgeward::shell::result<json> answer) {
                print(answer ? json{{"answer", *answer}} : json{{"error", answer.err().message}});
            };
            auto call = request.value("call", std::string());
            json args = request.value("args", json::object());
            if (call == "open")
                dialogs->open(args, done);
            else if (call == "save")
                dialogs->save(args, done);
            else if (call == "confirm")
                dialogs->confirm(args, done);
            else if (call == "message")
                dialogs->message(args, done);
            else
                print({{"error", "unknown call"}});
        }
        g_idle_add(
            [](gpointer) -> gboolean {
                gtk_main_quit();
                return G_SOURCE_REMOVE;
            },
            nullptr);
    });
    gtk_main();
    reader.join();
    return 0;
}
