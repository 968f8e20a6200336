/*
 * Connects the page's dialog commands to the dialog provider. Each command parses its JSON
 * arguments, has validate_dialog_args check them and only then shows a dialog, whose callback
 * turns the result into the reply. Paths from open and save join the picked paths on the way. The
 * registered handlers and the callbacks hold a bare pointer to the service, so it must outlive
 * both.
 */
#include "dialog_service.hpp"

#include "page_script.hpp"

namespace ridgeward::shell {

namespace {
constexpr const char* where = "dialog";

// Passes a key that is absent or null, and otherwise applies the given type test: a title of null
// is accepted, a title of 5 is not.
bool optional_is(const json& args, const char* key, bool (json::*test)() const noexcept) {
    auto found = args.find(key);
    return found == args.end() || found->is_null() || ((*found).*test)();
}
}  // namespace

status validate_dialog_args(const json& args) {
    for (const char* key : {"title", "defaultPath", "message", "kind"}) {
        if (!optional_is(args, key, &json::is_string)) {
            return error::bad_request(std::string(key) + " must be a text", where);
        }
    }
    if (!optional_is(args, "multiple", &json::is_boolean)) {
        return error::bad_request("multiple must be true or false", where);
    }
    if (auto filters = args.find("filters"); filters != args.end() && !filters->is_null()) {
        if (!filters->is_array()) return error::bad_request("filters must be a list", where);
        for (const auto& filter : *filters) {
            // Each test guards the next, so a key is read only once it is known to exist. A filter
            // with extensions ["png", 7] is refused for the 7, while an empty list passes.
            bool named = filter.is_object() && filter.contains("name") && filter["name"].is_string();
            bool listed = named && filter.contains("extensions") && filter["extensions"].is_array();
            if (listed) {
                for (const auto& extension : filter["extensions"]) listed = listed && extension.is_string();
            }
            if (!listed) return error::bad_request("each filter needs a name and a list of extensions", where);
        }
    }
    return success();
}

void dialog_service::register_commands(command_router& router) {
    using call = void (dialog_provider::*)(const json&, std::function<void(result<json>)>);
    auto route = [this](call show, bool picks) {
        return [this, show, picks](const request& req, respond_fn respond) {
            // The arguments live in this handler's frame, so the reference given to show ends with
            // the call; respond is moved into the callback, which may run later.
            auto args = req.json_args();
            if (!args) return respond(reply::of_error(args.err()));
            if (auto valid = validate_dialog_args(*args); !valid) return respond(reply::of_error(valid.err()));
            (dialogs_.*show)(*args, [this, picks, respond = std::move(respond)](result<json> answer) {
                if (!answer) return respond(reply::of_error(answer.err()));
                // Recorded before the reply goes out, so the page can use a path as soon as it
                // learns it. An answer that is neither text nor list, such as null, adds nothing.
                if (picks) {
                    if (answer->is_string()) picked_.add(answer->get<std::string>());
                    if (answer->is_array()) {
                        for (const auto& path : *answer) {
                            if (path.is_string()) picked_.add(path.get<std::string>());
                        }
                    }
                }
                respond(reply::of_json(*answer));
            });
        };
    };
    router.add("plugin:dialog|open", route(&dialog_provider::open, true));
    router.add("plugin:dialog|save", route(&dialog_provider::save, true));
    // Not a pick: text in these answers must never widen the allowed paths.
    router.add("plugin:dialog|confirm", route(&dialog_provider::confirm, false));
    router.add("plugin:dialog|message", route(&dialog_provider::message, false));
}

// The outer function keeps the helpers out of the page's globals. Callers must await confirm, as a
// bare Promise is truthy; a failed command counts as false.
std::string dialog_service::page_script() const {
    return std::string("(() => {") + page_script_send +
           "const text = (value) => (value === undefined ? '' : String(value));"
           "const title = () => document.title || 'Ridgeward';"
           "window.alert = (message) => {"
           "  send('plugin:dialog|message', {message: text(message), title: title(), kind: 'info'}).catch(() => {});"
           "};"
           "window.confirm = (message) => send('plugin:dialog|confirm',"
           "    {message: text(message), title: title(), kind: 'warning'})"
           "  .then((answer) => answer === true, () => false);"
           "})();";
}

}  // namespace ridgeward::shell
