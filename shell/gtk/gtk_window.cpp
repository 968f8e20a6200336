/*
 * Hosts the application's page in a WebKitGTK web view inside one GTK window. Opening the window
 * builds the web context, page scheme, command channel, start scripts and view in that order, then
 * connects the signals and loads the page. Events may be emitted on any thread; they hop to the
 * main loop and reach the page as a script call, provided the view still shows the page's origin.
 * Menu choices go to a stored handler, and file drags on the box around the view become page
 * events. Menus need an open window, and destroying the window ends the main loop that run()
 * blocks in.
 */
#include "gtk_window.hpp"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include "gtk_compat.hpp"
#include "main_thread.hpp"
#include "shell/core/host_events.hpp"
#include "shell/core/navigation_policy.hpp"

namespace ridgeward::gtk {
namespace {

using shell::json;

// A user script is a reference-counted boxed type, not a GObject, so gobject_ptr cannot hold it.
// No null check is needed: unique_ptr skips the deleter for null.
struct user_script_unref {
    void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
using user_script_ptr = std::unique_ptr<WebKitUserScript, user_script_unref>;

// "CmdOrCtrl+Shift+/" -> key and modifiers; false for a form GTK cannot take.
bool parse_accelerator(const std::string& spec, guint& key, GdkModifierType& modifiers) {
    // Builds GTK's own notation: "CmdOrCtrl+Shift+/" splits into three pieces and becomes
    // "<Control><Shift>slash".
    std::string gtk_form;
    std::stringstream parts(spec);
    std::string part;
    std::vector<std::string> pieces;
    while (std::getline(parts, part, '+')) pieces.push_back(part);
    // "Ctrl++" names the plus key: an empty last piece.
    if (!spec.empty() && spec.back() == '+') pieces.emplace_back("+");
    // Every piece but the last is a modifier. "Ctrl++" gives "Ctrl", "" and "+"; the empty piece
    // is skipped and the result is "<Control>plus". An unknown modifier fails the whole
    // accelerator instead of being dropped.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        const auto& modifier = pieces[i];
        if (modifier == "CmdOrCtrl" || modifier == "Ctrl" || modifier == "Control" || modifier == "CommandOrControl") {
            gtk_form += "<Control>";
        } else if (modifier == "Shift") {
            gtk_form += "<Shift>";
        } else if (modifier == "Alt") {
            gtk_form += "<Alt>";
        } else if (!modifier.empty()) {
            return false;
        }
    }
    if (pieces.empty()) return false;
    std::string name = pieces.back();
    if (name == "/") {
        name = "slash";
    } else if (name == "+") {
        name = "plus";
    }
    gtk_form += name;
    gtk_accelerator_parse(gtk_form.c_str(), &key, &modifiers);
    // GTK reports text it cannot parse by setting the key to 0.
    return key != 0;
}

}  // namespace

gtk_backend::gtk_backend(backend_settings settings) : settings_(std::move(settings)) {}

gtk_backend::~gtk_backend() {
    // The sink captures `this`, so it must not outlive the backend. page_ is null if no window was
    // ever opened.
    if (page_) page_->events.set_sink({});
}

// Runs on the main loop. Each step uses what earlier ones made, and loading comes after all
// handlers are connected, so the first page already passes through them.
shell::status gtk_backend::open_window(const shell::window_options& options, const shell::page_setup& page) {
    if (window_ != nullptr) return shell::error::failed("Window " + options.label + " exists already", "gtk");
    // Kept as a member because the scheme, the command channel and the signal handlers go on using
    // it after this call returns.
    page_ = std::make_unique<shell::page_setup>(page);

    compat::use_shared_memory_rendering_without_gpu();
    gchar_ptr data_dir(g_strdup(settings_.web_data_dir.c_str()));
    gobject_ptr<WebKitWebsiteDataManager> data_manager(
        webkit_website_data_manager_new("base-data-directory", data_dir.get(), "base-cache-directory",
                                        (settings_.web_data_dir / "cache").c_str(), nullptr));
    context_.reset(webkit_web_context_new_with_website_data_manager(data_manager.get()));
    if (!context_) return shell::error::failed("The web view's context could not be created", "gtk");

    // Shared by both sides of a bytes answer: the command channel stores it here and the page
    // scheme hands it out.
    tickets_ = std::make_shared<answer_tickets>();
    scheme_ = std::make_unique<page_scheme>(*page_, settings_.scheme, settings_.host, tickets_);
    scheme_->install(context_.get());

    // The command handler and the scripts are put in place before the view exists, so the first
    // document already finds them.
    gobject_ptr<WebKitUserContentManager> content(webkit_user_content_manager_new());
    commands_ = std::make_unique<command_channel>(
        page_->router, [this] { return shows_page(); }, tickets_);
    if (!commands_->install(content.get())) {
        return shell::error::failed("The window's command channel could not be registered", "gtk");
    }
    // Scripts are injected only into top frames whose address matches this pattern; a document of
    // another origin does not get them.
    std::string allowed = scheme_->origin() + "/*";
    const gchar* allow_list[] = {allowed.c_str(), nullptr};
    for (const auto& source : page_->scripts) {
        user_script_ptr script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list,
                                                      nullptr));
        // The manager takes its own reference, so the local one may go at the end of each round.
        webkit_user_content_manager_add_script(content.get(), script.get());
    }

    // Context and content manager can only be given at construction, hence g_object_new. The new
    // view is floating until the drop area takes it below.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                                         content.get(), nullptr));
    if (view_ == nullptr) return shell::error::failed("The web view could not be created", "gtk");
    if (settings_.echo_console) {
        webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view_), TRUE);
    }

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), options.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window_), options.width, options.height);
    gtk_window_set_resizable(GTK_WINDOW(window_), options.resizable);
    GdkGeometry limits{};
    limits.min_width = options.min_width;
    limits.min_height = options.min_height;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &limits, GDK_HINT_MIN_SIZE);
    // The pixels are RGBA at 8 bits a channel, so a row takes width * 4 bytes: 128 for a 32-pixel
    // icon. No destroy function is given, as the image does not own them.
    if (options.icon.width > 0 && !options.icon.pixels.empty()) {
        // The pixels are static program data, so the image borrows them.
        gobject_ptr<GdkPixbuf> icon(gdk_pixbuf_new_from_data(options.icon.pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                             options.icon.width, options.icon.height,
                                                             options.icon.width * 4, nullptr, nullptr));
        gtk_window_set_icon(GTK_WINDOW(window_), icon.get());
    }
    gobject_ptr<GtkAccelGroup> accelerators(gtk_accel_group_new());
    gtk_window_add_accel_group(GTK_WINDOW(window_), accelerators.get());
    accelerators_ = accelerators.get();  // the window keeps its own reference

    layout_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    drop_area_ = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(drop_area_), GTK_WIDGET(view_));
    // Packed from the end, so a menu bar that set_menu later packs from the start sits above the
    // page.
    gtk_box_pack_end(GTK_BOX(layout_), drop_area_, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window_), layout_);

    page_->events.clear();
    // An event queued just before the window closes is harmless while the backend lives: deliver
    // finds no view and drops it.
    page_->events.set_sink([this](std::uint64_t id, const std::string& event, const json& payload) {
        // Emitted on any thread; the web view is touched on the main loop only.
        run_on_main([this, id, event, payload] { deliver(id, event, payload); });
    });
    connect_window_signals();
    connect_view_policies();
    if (options.file_drop) connect_drop_signals();

    webkit_web_view_load_uri(view_, (scheme_->origin() + "/").c_str());
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    return shell::success();
}

void gtk_backend::connect_window_signals() {
    // The view is destroyed along with its window, so both pointers are cleared here; shows_page,
    // present and has_window rely on the null. The sink goes first, so later emits have nowhere to
    // go. Quitting the loop lets run() return.
    g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                         auto* backend = static_cast<gtk_backend*>(self);
                         backend->page_->events.set_sink({});
                         backend->window_ = nullptr;
                         backend->view_ = nullptr;
                         gtk_main_quit();
                     }),
                     this);
    // Serves both focus signals: `in` is nonzero on gaining focus and 0 on losing it. FALSE lets
    // GTK's own focus handling carry on.
    auto focus = +[](GtkWidget*, GdkEventFocus* event, gpointer self) -> gboolean {
        auto* backend = static_cast<gtk_backend*>(self);
        backend->page_->events.emit(shell::window_focus_event, event->in != 0);
        return FALSE;
    };
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(focus), this);
    g_signal_connect(window_, "focus-out-event", G_CALLBACK(focus), this);
    // A new document has no listeners yet, nor answers to read: forget the previous page's.
    g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent load, gpointer self) {
                         // Commit is the moment the new document replaces the old. Clearing at the
                         // finished stage would also drop listeners the new page had added while
                         // loading.
                         if (load != WEBKIT_LOAD_COMMITTED) return;
                         auto* backend = static_cast<gtk_backend*>(self);
                         backend->page_->events.clear();
                         backend->tickets_->forget_all();
                     }),
                     this);
}

// The web view stays on the page's origin (see navigation_policy.hpp).
void gtk_backend::connect_view_policies() {
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&gtk_backend::on_decide_policy), this);
    g_signal_connect(view_, "context-menu", G_CALLBACK(&gtk_backend::on_context_menu), this);
}

// Decides navigations and new-window requests by one rule. FALSE leaves other decisions, such as
// those on responses, to WebKit; TRUE says the decision was settled here.
gboolean gtk_backend::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer self) {
    bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (!new_window && type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* backend = static_cast<gtk_backend*>(self);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // A request without an address is judged as an empty target, since a string cannot be built
    // from null.
    std::string target = uri != nullptr ? uri : "";
    bool link_click = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    switch (shell::decide_navigation(backend->scheme_->origin(), {target, link_click, new_window})) {
        case shell::navigation_verdict::allow: webkit_policy_decision_use(decision); break;
        case shell::navigation_verdict::refuse:
            webkit_policy_decision_ignore(decision);
            backend->note((new_window ? "new window refused " : "navigation refused ") + target);
            break;
        case shell::navigation_verdict::open_with_link_opener:
            // The view itself stays where it is; only the address is passed on, and the reply is
            // ignored.
            webkit_policy_decision_ignore(decision);
            backend->note("navigation handed to the link opener " + target);
            // Through the router, so the capability table and the opener's
            // own rule decide, as for the page's own "plugin:shell|open".
            backend->page_->router.dispatch(shell::request{"plugin:shell|open", json{{"path", target}}.dump(), {}},
                                            [](const shell::reply&) {});
            break;
    }
    return TRUE;
}

// Drops the items that would navigate or download (Back, Forward, Stop,
// Reload, open in a new window, save to disk); what is left edits or copies.
gboolean gtk_backend::on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                      gpointer self) {
    static constexpr WebKitContextMenuAction navigating[] = {
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
        WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
        WEBKIT_CONTEXT_MENU_ACTION_STOP,
        WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
    };
    // Removal waits until the walk is over, because it changes the list being walked.
    std::vector<WebKitContextMenuItem*> dropped;
    for (GList* each = webkit_context_menu_get_items(menu); each != nullptr; each = each->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(each->data);
        auto action = webkit_context_menu_item_get_stock_action(item);
        if (std::find(std::begin(navigating), std::end(navigating), action) != std::end(navigating)) {
            dropped.push_back(item);
        }
    }
    for (auto* item : dropped) webkit_context_menu_remove(menu, item);
    json kept = json::array();
    for (GList* each = webkit_context_menu_get_items(menu); each != nullptr; each = each->next) {
        auto action = webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(each->data));
        // Separators report NO_ACTION and do not count as content, so a menu reduced to them is
        // suppressed by the TRUE below.
        if (action != WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION) kept.push_back(static_cast<int>(action));
    }
    static_cast<gtk_backend*>(self)->note("context menu " + kept.dump());
    return kept.empty() ? TRUE : FALSE;  // nothing but separators: show no menu
}

// Diagnostic output on stderr, silent unless echo_console is set.
void gtk_backend::note(const std::string& line) const {
    if (settings_.echo_console) std::cerr << "[host] " << line << std::endl;
}

// Guards both directions: the command channel asks it about messages, and deliver asks it before
// running script. It is false once the window is gone or while the view has no address.
bool gtk_backend::shows_page() const {
    const char* shown = view_ != nullptr ? webkit_web_view_get_uri(view_) : nullptr;
    return shown != nullptr && std::string_view(shown).starts_with(scheme_->origin() + "/");
}

// Main loop only. The check is made at delivery, not at emission, because the view may have moved
// on or closed in between.
void gtk_backend::deliver(std::uint64_t listener_id, const std::string& event, const json& payload) {
    if (!shows_page()) return;
    auto dump = [](const json& value) { return value.dump(-1, ' ', true, json::error_handler_t::replace); };
    // Listener 7, event "saved" and payload {"n":1} end in deliver(7, "saved", {"n":1}). The &&
    // chain makes the call a no-op in a document that has not defined the receiver yet.
    std::string script = "window.__RIDGEWARD__ && window.__RIDGEWARD__.deliver && window.__RIDGEWARD__.deliver(" +
                         std::to_string(listener_id) + ", " + dump(event) + ", " + dump(payload) + ");";
    // The length -1 means the script ends at its NUL; dump escapes NULs inside texts, so none cuts
    // it short. No callback is given, so the result is ignored.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void gtk_backend::present() {
    if (window_ == nullptr) return;
    gtk_window_present(GTK_WINDOW(window_));
    note("window presented");
}

// "main" is the only label known here, whatever label open_window was given, and it counts only
// while the window exists.
bool gtk_backend::has_window(std::string_view label) const {
    return label == "main" && window_ != nullptr;
}

void gtk_backend::on_menu_choice(shell::menu_choice_fn handler) {
    // Read when an item is activated, so it can be set before or after the menus are built.
    menu_handler_ = std::move(handler);
}

// Replaces the whole bar rather than updating it. Needs an open window, since layout_ and
// accelerators_ are made there.
shell::status gtk_backend::set_menu(std::string_view label, const std::vector<shell::submenu>& menus) {
    if (!has_window(label)) return shell::error::failed("No window " + std::string(label), "gtk");
    if (menu_bar_ != nullptr) gtk_widget_destroy(menu_bar_);
    menu_bar_ = gtk_menu_bar_new();
    for (const auto& menu : menus) {
        GtkWidget* title = gtk_menu_item_new_with_label(menu.label.c_str());
        GtkWidget* items = gtk_menu_new();
        // This group is attached to the window, which is what lets the shortcuts fire while the
        // menu is closed.
        gtk_menu_set_accel_group(GTK_MENU(items), accelerators_);
        for (const auto& entry : menu.entries) {
            if (entry.is_separator()) {
                gtk_menu_shell_append(GTK_MENU_SHELL(items), gtk_separator_menu_item_new());
                continue;
            }
            GtkWidget* item = gtk_menu_item_new_with_label(entry.label.c_str());
            // The item owns its copy of the id and frees it with itself, so the activate handler
            // does not depend on `menus` outliving this call.
            g_object_set_data_full(G_OBJECT(item), "ridgeward-id", g_strdup(entry.id.c_str()), g_free);
            g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer self) {
                                 auto* backend = static_cast<gtk_backend*>(self);
                                 auto* id =
                                     static_cast<const char*>(g_object_get_data(G_OBJECT(chosen), "ridgeward-id"));
                                 if (backend->menu_handler_ && id != nullptr) backend->menu_handler_(id);
                             }),
                             this);
            if (!entry.accelerator.empty()) {
                guint key = 0;
                GdkModifierType modifiers{};
                if (!parse_accelerator(entry.accelerator, key, modifiers)) {
                    return shell::error::failed("Unusable accelerator " + entry.accelerator, "gtk");
                }
                gtk_widget_add_accelerator(item, "activate", accelerators_, key, modifiers, GTK_ACCEL_VISIBLE);
                // For Ctrl+Shift+/ the twin is the question mark key, added with no flags so the
                // label shows only the first form. Other keys give 0 and skip this.
                if (guint twin = compat::shifted_twin(key, modifiers)) {
                    gtk_widget_add_accelerator(item, "activate", accelerators_, twin, modifiers, GtkAccelFlags(0));
                }
            }
            gtk_menu_shell_append(GTK_MENU_SHELL(items), item);
        }
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(title), items);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu_bar_), title);
    }
    gtk_box_pack_start(GTK_BOX(layout_), menu_bar_, FALSE, FALSE, 0);
    // The window was shown when it opened, so widgets added later must be shown explicitly.
    gtk_widget_show_all(menu_bar_);
    return shell::success();
}

void gtk_backend::run() {
    // Blocks until the destroy handler quits the loop. With no window left nothing would quit it,
    // so the call returns at once.
    if (window_ != nullptr) gtk_main();
}

// File drops. WebKit would open a dropped file as a page, so the web view
// stops being a drop target and the box around it takes the drops instead.
void gtk_backend::connect_drop_signals() {
    gtk_drag_dest_unset(GTK_WIDGET(view_));
    // A writable array because GtkTargetEntry takes a non-const gchar*.
    static gchar uri_list_target[] = "text/uri-list";
    static const GtkTargetEntry uri_list{uri_list_target, 0, 0};
    // Zero defaults switch off GTK's automatic handling, so the handlers below must answer motion,
    // request the data and finish the drag themselves.
    gtk_drag_dest_set(drop_area_, GtkDestDefaults(0), &uri_list, 1, GDK_ACTION_COPY);
    g_signal_connect(drop_area_, "drag-motion", G_CALLBACK(&gtk_backend::on_drag_motion), this);
    g_signal_connect(drop_area_, "drag-leave", G_CALLBACK(&gtk_backend::on_drag_leave), this);
    g_signal_connect(drop_area_, "drag-drop", G_CALLBACK(&gtk_backend::on_drag_drop), this);
    g_signal_connect(drop_area_, "drag-data-received", G_CALLBACK(&gtk_backend::on_drag_data), this);
}

// The single way out for all four drag reports: enter, over, leave and drop.
void gtk_backend::drop_event(const json& payload) {
    shell::emit_host_event(page_->events, page_->picked, shell::file_drop_event, payload);
}

gboolean gtk_backend::on_drag_motion(GtkWidget*, GdkDragContext* drag, gint, gint, guint time, gpointer self) {
    auto* backend = static_cast<gtk_backend*>(self);
    // Motion repeats for as long as the pointer moves, so the flag limits "enter" to the first
    // one. That first motion sends "over" as well.
    if (!backend->drag_inside_) {
        backend->drag_inside_ = true;
        backend->drop_event(shell::file_drop_payload("enter"));
    }
    backend->drop_event(shell::file_drop_payload("over"));
    // Accepts the drag at this position as a copy; with the defaults off, nobody else tells the
    // source.
    gdk_drag_status(drag, GDK_ACTION_COPY, time);
    return TRUE;
}

void gtk_backend::on_drag_leave(GtkWidget*, GdkDragContext*, guint, gpointer self) {
    // GTK also sends drag-leave right before drag-drop; only a leave that no
    // drop follows reaches the page.
    g_idle_add(
        +[](gpointer data) -> gboolean {
            auto* backend = static_cast<gtk_backend*>(data);
            // Runs once the main loop is idle, after a following drag-drop has set dropping_. If
            // the dropped data has arrived by then too, drag_inside_ is already false. Either way
            // no "leave" is sent for a completed drop.
            if (backend->drag_inside_ && !backend->dropping_) {
                backend->drag_inside_ = false;
                backend->drop_event(shell::file_drop_payload("leave"));
            }
            return G_SOURCE_REMOVE;
        },
        self);
}

gboolean gtk_backend::on_drag_drop(GtkWidget* widget, GdkDragContext* drag, gint x, gint y, guint time, gpointer self) {
    auto* backend = static_cast<gtk_backend*>(self);
    GdkAtom target = gtk_drag_dest_find_target(widget, drag, nullptr);
    // The drag offers no file list, as with plain text. dropping_ stays false, so the idle
    // callback queued by the preceding leave still tells the page that the drag has gone.
    if (target == GDK_NONE) {
        gtk_drag_finish(drag, FALSE, FALSE, time);
        return TRUE;
    }
    backend->dropping_ = true;
    // Kept for on_drag_data, which reports the place of the drop and ignores the coordinates it is
    // given itself.
    backend->drop_x_ = x;
    backend->drop_y_ = y;
    // Only asks for the data; it arrives later through drag-data-received, which also finishes the
    // drag.
    gtk_drag_get_data(widget, drag, target, time);
    return TRUE;
}

void gtk_backend::on_drag_data(GtkWidget*, GdkDragContext* drag, gint, gint, GtkSelectionData* data, guint, guint time,
                               gpointer self) {
    auto* backend = static_cast<gtk_backend*>(self);
    std::vector<std::string> paths;
    gstrv_ptr uris(gtk_selection_data_get_uris(data));
    // The list is null when the selection holds no addresses, hence the first test.
    for (gchar** uri = uris.get(); uri != nullptr && *uri != nullptr; ++uri) {
        if (gchar_ptr path{g_filename_from_uri(*uri, nullptr, nullptr)}) paths.emplace_back(path.get());
    }
    // Both flags are reset before the event goes out, so the next drag starts with "enter" again.
    backend->drag_inside_ = false;
    backend->dropping_ = false;
    backend->drop_event(shell::file_drop_payload(paths, backend->drop_x_, backend->drop_y_));
    // Reports success only if at least one path was usable. The FALSE after it tells the source
    // not to delete its data, as this is a copy.
    gtk_drag_finish(drag, !paths.empty(), FALSE, time);
}

}  // namespace ridgeward::gtk
