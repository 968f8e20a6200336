#pragma once
// The GTK 3 + WebKitGTK 4.1 backend: window "main" with its web view, the
// page scheme, page scripts, menu bar, file drops, focus and event delivery.
// Everything here runs on the main thread unless a comment says otherwise.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>
#include <string>

#include "answer_tickets.hpp"
#include "command_channel.hpp"
#include "glib_handles.hpp"
#include "shell/core/shell_backend.hpp"
#include "webkit_scheme.hpp"

namespace ridgeward::gtk {

struct backend_settings {
    std::string scheme;  // "ridgeward"
    std::string host;    // "localhost"
    // The web view's own data (local storage): a fixed folder, so it
    // survives restarts and updates.
    std::filesystem::path web_data_dir;
    // Test builds only: the page's console lines go to standard output.
    bool echo_console = false;
};

class gtk_backend final : public shell::shell_backend {
public:
    explicit gtk_backend(backend_settings settings);
    ~gtk_backend() override;
    gtk_backend(const gtk_backend&) = delete;
    gtk_backend& operator=(const gtk_backend&) = delete;

    [[nodiscard]] shell::status open_window(const shell::window_options& options,
                                            const shell::page_setup& page) override;
    [[nodiscard]] bool has_window(std::string_view label) const override;
    [[nodiscard]] shell::status set_menu(std::string_view label, const std::vector<shell::submenu>& menus) override;
    void on_menu_choice(shell::menu_choice_fn handler) override;
    void run() override;

    // Brings the window to the front: the program was started again.
    void present();

    // The native window, for dialogs that must be transient for it.
    [[nodiscard]] GtkWindow* native_window() const { return GTK_WINDOW(window_); }

private:
    // Whether the web view shows the stored page (not a page it was taken to).
    [[nodiscard]] bool shows_page() const;
    void deliver(std::uint64_t listener_id, const std::string& event, const shell::json& payload);
    void connect_window_signals();
    void connect_view_policies();
    void connect_drop_signals();
    void drop_event(const shell::json& payload);

    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self);
    static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                    gpointer self);
    // Test builds only: a line on standard error for a test to wait for.
    void note(const std::string& line) const;

    static gboolean on_drag_motion(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
    static void on_drag_leave(GtkWidget*, GdkDragContext*, guint time, gpointer self);
    static gboolean on_drag_drop(GtkWidget*, GdkDragContext*, gint x, gint y, guint time, gpointer self);
    static void on_drag_data(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData*, guint info, guint time,
                             gpointer self);

    backend_settings settings_;
    std::unique_ptr<shell::page_setup> page_;
    std::unique_ptr<page_scheme> scheme_;
    std::unique_ptr<command_channel> commands_;
    std::shared_ptr<answer_tickets> tickets_;
    gobject_ptr<WebKitWebContext> context_;
    GtkWidget* window_ = nullptr;  // owned by GTK once shown; destroyed on close
    GtkWidget* layout_ = nullptr;
    GtkWidget* drop_area_ = nullptr;
    GtkWidget* menu_bar_ = nullptr;
    WebKitWebView* view_ = nullptr;
    GtkAccelGroup* accelerators_ = nullptr;
    shell::menu_choice_fn menu_handler_;
    bool drag_inside_ = false;
    bool dropping_ = false;
    double drop_x_ = 0;
    double drop_y_ = 0;
};

}  // namespace ridgeward::gtk
