/*
 * Turns requests for file choosers and message boxes into GTK 3 dialogs and hands the user's
 * choice back as JSON. A request enters through the provider's methods, is moved to the main loop
 * and shown there without blocking, so the state needed for the answer waits on the heap until the
 * dialog's response signal. The response handler takes that state back, closes the dialog and
 * calls the answer function. A save whose name gains an extension may pass through a second box,
 * which asks about replacing a file, before it is answered. A cancelled chooser answers null
 * rather than an error.
 */
#include "gtk_dialogs.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include "glib_handles.hpp"
#include "main_thread.hpp"

namespace ridgeward::gtk {

namespace {

using shell::json;
using answer_fn = std::function<void(shell::result<json>)>;

// The fallback covers a missing key and a value that is not a string; an empty string that is
// present is returned as it is.
std::string text_of(const json& args, const char* key, const std::string& fallback = {}) {
    auto found = args.find(key);
    return found != args.end() && found->is_string() ? found->get<std::string>() : fallback;
}

// "*.pdf" matching any letter case, since GTK 3 patterns are case-sensitive.
std::string any_case_pattern(const std::string& extension) {
    // "pdf" becomes "*.[pP][dD][fF]" and "7z" becomes "*.7[zZ]".
    std::string pattern = "*.";
    // unsigned char matters: isalpha, tolower and toupper are undefined for the negative values a
    // plain char can hold in UTF-8 text.
    for (unsigned char c : extension) {
        if (std::isalpha(c)) {
            pattern += '[';
            pattern += static_cast<char>(std::tolower(c));
            pattern += static_cast<char>(std::toupper(c));
            pattern += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            // A bracket pair around a wildcard makes it match only itself, so "a*" gives
            // "*.[aA][*]".
            pattern += '[';
            pattern += static_cast<char>(c);
            pattern += ']';
        } else {
            pattern += static_cast<char>(c);
        }
    }
    return pattern;
}

// Adds one chooser filter per entry of "filters"; without such an array the chooser gets no
// filter. Entries must be objects, since value() throws on other JSON types.
void add_filters(GtkFileChooser* chooser, const json& args) {
    auto filters = args.find("filters");
    if (filters == args.end() || !filters->is_array()) return;
    for (const auto& each : *filters) {
        GtkFileFilter* filter = gtk_file_filter_new();  // floating; the chooser sinks it
        gtk_file_filter_set_name(filter, text_of(each, "name").c_str());
        for (const auto& extension : each.value("extensions", json::array())) {
            if (!extension.is_string()) continue;
            auto text = extension.get<std::string>();
            // A lone "*" passes through unchanged. As an extension it would become "*.[*]", which
            // matches only names ending in ".*".
            gtk_file_filter_add_pattern(filter, text == "*" ? "*" : any_case_pattern(text).c_str());
        }
        gtk_file_chooser_add_filter(chooser, filter);
    }
}

// The extension a save adds to a bare name: the first one of the first filter, without its dot. It
// is empty when there is no filter or the first extension is "*", and then the name stays as
// typed.
std::string first_extension(const json& args) {
    auto filters = args.find("filters");
    if (filters == args.end() || !filters->is_array() || filters->empty()) return {};
    const auto& extensions = (*filters)[0].value("extensions", json::array());
    if (extensions.empty() || !extensions[0].is_string()) return {};
    auto extension = extensions[0].get<std::string>();
    return extension == "*" ? std::string() : extension;
}

// Empty when the chooser has no local path to give; the callers turn that into a null answer.
std::string chooser_path(GtkFileChooser* chooser) {
    gchar_ptr name(gtk_file_chooser_get_filename(chooser));
    return name ? std::string(name.get()) : std::string();
}

// Main thread only. Shows the box; once it answers, closes it and tells
// `done` whether the answer was `yes`.
void show_answering(GtkWidget* box, GtkResponseType yes, std::function<void(bool)> done) {
    // Outlives this function, which returns while the box is still open; the response handler
    // takes ownership and frees it.
    struct waiting {
        GtkResponseType yes;
        std::function<void(bool)> done;
    };
    auto* held = new waiting{yes, std::move(done)};
    g_signal_connect(box, "response", G_CALLBACK(+[](GtkDialog* dialog, gint response, gpointer data) {
                         std::unique_ptr<waiting> call(static_cast<waiting*>(data));
                         gtk_widget_destroy(GTK_WIDGET(dialog));
                         // Closing the box by its title bar arrives as another response code and
                         // so counts as a no.
                         call->done(response == call->yes);
                     }),
                     held);
    gtk_widget_show(box);
}

// Main thread only. Asks whether to replace a file the chooser did not ask
// about (its name gained an extension after the chooser closed).
void ask_replace(GtkWindow* parent, const std::string& path, std::function<void(bool)> done) {
    auto name = std::filesystem::path(path).filename().string();
    // GTK_BUTTONS_NONE because both buttons are added below with their own labels. The name goes
    // in through %s, so a percent sign in it stays plain text.
    GtkWidget* box = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_QUESTION,
        GTK_BUTTONS_NONE, "A file named \"%s\" already exists. Do you want to replace it?", name.c_str());
    gtk_window_set_title(GTK_WINDOW(box), "Replace File");
    gtk_dialog_add_buttons(GTK_DIALOG(box), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace", GTK_RESPONSE_ACCEPT, nullptr);
    show_answering(box, GTK_RESPONSE_ACCEPT, std::move(done));
}

// What a chooser's answer needs after show_chooser has returned. `native` carries the reference
// from creation, which on_chooser_response takes over along with this struct.
struct chooser_call {
    GtkWindow* parent;
    GtkFileChooserNative* native;
    json args;
    bool saving;
    answer_fn done;
};

// Main thread only.
void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<chooser_call> call(static_cast<chooser_call*>(data));
    // A native chooser is a plain GObject that no parent container owns, so this reference is
    // released here, on whichever return is taken.
    gobject_ptr<GtkFileChooserNative> owned(call->native);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    if (response != GTK_RESPONSE_ACCEPT) return call->done(json(nullptr));

    if (!call->saving) {
        // With "multiple" set the answer is an array even for a single file; without it, one path
        // as text.
        if (call->args.value("multiple", false)) {
            json paths = json::array();
            GSList* files = gtk_file_chooser_get_filenames(chooser);
            for (GSList* each = files; each; each = each->next) {
                paths.push_back(static_cast<const char*>(each->data));
                // Both the strings and the list nodes belong to the caller: each string is freed
                // once copied, the nodes after the loop.
                g_free(each->data);
            }
            g_slist_free(files);
            return call->done(paths);
        }
        auto path = chooser_path(chooser);
        return call->done(path.empty() ? json(nullptr) : json(path));
    }

    auto path = chooser_path(chooser);
    if (path.empty()) return call->done(json(nullptr));
    auto extension = first_extension(call->args);
    // With "pdf" as first extension, "/tmp/report" becomes "/tmp/report.pdf", while
    // "/tmp/report.txt" stays. A name like ".notes" counts as having no extension and becomes
    // ".notes.pdf".
    if (extension.empty() || std::filesystem::path(path).has_extension()) return call->done(json(path));
    path += "." + extension;
    // The chooser's own overwrite question was about the name without the extension, so the longer
    // name is checked here.
    if (!std::filesystem::exists(path)) return call->done(json(path));
    // `done` is moved into the closure because `call` is freed on return, while the question is
    // still open. A refusal answers null, like a cancel.
    ask_replace(call->parent, path,
                [path, done = std::move(call->done)](bool replace) { done(replace ? json(path) : json(nullptr)); });
}

// Main thread only.
void show_chooser(GtkWindow* parent, json args, bool saving, answer_fn done) {
    auto title = text_of(args, "title", saving ? "Save File" : "Open File");
    GtkFileChooserNative* native = gtk_file_chooser_native_new(
        title.c_str(), parent, saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        saving ? "_Save" : "_Open", "_Cancel");
    auto* chooser = GTK_FILE_CHOOSER(native);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
    add_filters(chooser, args);
    if (saving) {
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        std::filesystem::path proposed = text_of(args, "defaultPath");
        // The folder comes from an absolute "defaultPath", else the documents folder, else home.
        // "/tmp/a/x.pdf" opens in /tmp/a with x.pdf proposed; "x.pdf" alone opens in the documents
        // folder. The special folder is tested first because GLib returns null when none is set.
        std::filesystem::path folder = proposed.has_parent_path() && proposed.is_absolute() ? proposed.parent_path()
                                       : g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)
                                           ? std::filesystem::path(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS))
                                           : std::filesystem::path(g_get_home_dir());
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
        // A path ending in a slash has no file name, so only its folder is used.
        if (!proposed.filename().empty()) gtk_file_chooser_set_current_name(chooser, proposed.filename().c_str());
    } else {
        gtk_file_chooser_set_select_multiple(chooser, args.value("multiple", false));
    }
    // `args` is moved only here, after the title, filters and folder have been read from it.
    auto* call = new chooser_call{parent, native, std::move(args), saving, std::move(done)};
    g_signal_connect(native, "response", G_CALLBACK(on_chooser_response), call);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

// An absent or unknown "kind" gets the caller's fallback: a question icon for confirm, an info
// icon for message.
GtkMessageType message_type(const json& args, GtkMessageType fallback) {
    auto kind = text_of(args, "kind");
    if (kind == "warning") return GTK_MESSAGE_WARNING;
    if (kind == "error") return GTK_MESSAGE_ERROR;
    if (kind == "info") return GTK_MESSAGE_INFO;
    return fallback;
}

// Main thread only. `done` gets the user's choice once the box closes.
GtkWidget* show_box(GtkWindow* parent, const json& args, bool asking, std::function<void(bool)> done) {
    // The message is passed through "%s" because GTK reads this argument as a printf format.
    GtkWidget* box =
        gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               message_type(args, asking ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO),
                               asking ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", text_of(args, "message").c_str());
    gtk_window_set_title(GTK_WINDOW(box), text_of(args, "title", "Ridgeward").c_str());
    show_answering(box, GTK_RESPONSE_OK, std::move(done));
    return box;
}

// Every method copies its arguments into the closure given to run_on_main. The closure reads
// parent_ through `this` when it runs, so the provider and the window must still exist then.
class gtk_dialogs : public shell::dialog_provider {
public:
    explicit gtk_dialogs(GtkWindow* parent) : parent_(parent) {}

    void open(const json& args, answer_fn done) override {
        // json(args) makes a non-const copy; capturing the const reference by name would make a
        // const member, and the move below would copy it again. Moving out of captures also needs
        // `mutable`.
        run_on_main([this, args = json(args), done = std::move(done)]() mutable {
            show_chooser(parent_, std::move(args), false, std::move(done));
        });
    }
    void save(const json& args, answer_fn done) override {
        run_on_main([this, args = json(args), done = std::move(done)]() mutable {
            show_chooser(parent_, std::move(args), true, std::move(done));
        });
    }
    void confirm(const json& args, answer_fn done) override {
        run_on_main([this, args, done = std::move(done)] {
            show_box(parent_, args, true, [done](bool chosen) { done(json(chosen)); });
        });
    }
    // The page does not wait for its alert: answered as soon as it shows.
    void message(const json& args, answer_fn done) override {
        run_on_main([this, args, done = std::move(done)] {
            show_box(parent_, args, false, [](bool) {});
            done(json(nullptr));
        });
    }

private:
    // Borrowed, not owned.
    GtkWindow* parent_;
};

}  // namespace

std::unique_ptr<shell::dialog_provider> make_gtk_dialogs(GtkWindow* parent) {
    return std::make_unique<gtk_dialogs>(parent);
}

}  // namespace ridgeward::gtk
