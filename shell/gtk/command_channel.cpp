/*
 * Turns script messages from the page into requests for the command router and sends each answer
 * back as the message's reply. WebKit's signal reaches on_message, then run, which asks
 * shows_page_ before it reads the message; request_of builds the request, and a failure there is
 * answered at once. The router may finish on another thread, so its answer is posted to the main
 * loop, where JSON goes back as text, other bytes as a ticket into the shared answer_tickets, and
 * an error as a failed reply.
 */
#include "command_channel.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include "glib_handles.hpp"
#include "main_thread.hpp"
#include "shell/core/command.hpp"

namespace ridgeward::gtk {
namespace {

using shell::error;

struct reply_unref {
    void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};
using reply_ptr = std::unique_ptr<WebKitScriptMessageReply, reply_unref>;

gobject_ptr<JSCValue> property(JSCValue* object, const char* name) {
    return gobject_ptr<JSCValue>(jsc_value_object_get_property(object, name));
}

bool absent(JSCValue* value) {
    return value == nullptr || jsc_value_is_undefined(value) || jsc_value_is_null(value);
}

// A JavaScript text as UTF-8, whatever it holds (NUL characters included).
std::string text_of(JSCValue* value) {
    gbytes_ptr bytes(jsc_value_to_string_as_bytes(value));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return data != nullptr ? std::string(data, size) : std::string();
}

// Checked before decoding because g_base64_decode skips characters outside the alphabet instead of
// failing. Up to two trailing "=" are set aside first: "QQ==" leaves "QQ" and passes, "Q==="
// leaves "Q=" and fails.
bool is_base64(const std::string& text) {
    if (text.size() % 4 != 0) return false;
    std::size_t end = text.size();
    for (int padding = 0; padding < 2 && end > 0 && text[end - 1] == '='; ++padding) --end;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end),
                       [](unsigned char c) { return std::isalnum(c) != 0 || c == '+' || c == '/'; });
}

shell::result<std::string> body_of(JSCValue* message) {
    const auto too_large = error{
        413, "Request body larger than the limit of " + std::to_string(shell::max_command_body) + " bytes", "bridge"};
    auto body = property(message, "body");
    auto bytes = property(message, "bytes");
    // Exactly one of them; a value the channel cannot carry (a Blob) arrives as none.
    if (absent(body.get()) == absent(bytes.get())) {
        return error::bad_request("A command message has either a body or bytes", "bridge");
    }
    if (!absent(body.get())) {
        if (!jsc_value_is_string(body.get())) return error::bad_request("A command body is text", "bridge");
        auto text = text_of(body.get());
        if (text.size() > shell::max_command_body) return too_large;
        return text;
    }
    if (!jsc_value_is_string(bytes.get())) return error::bad_request("Command bytes are Base64 text", "bridge");
    auto text = text_of(bytes.get());
    // A cheap bound before decoding: four characters give at most three bytes, and padding
    // overstates the size by up to two. With a limit of 10, a 10-byte body is 16 characters,
    // counted as 12, and must pass; 11 bytes also count as 12 and are caught by the exact check
    // below.
    if (text.size() / 4 * 3 > shell::max_command_body + 2) return too_large;
    if (!is_base64(text)) return error::bad_request("Command bytes are Base64 text", "bridge");
    if (text.empty()) return std::string();
    gsize size = 0;
    gchar_ptr decoded(reinterpret_cast<gchar*>(g_base64_decode(text.c_str(), &size)));
    if (size > shell::max_command_body) return too_large;
    return std::string(decoded.get(), size);
}

shell::result<std::map<std::string, std::string>> headers_of(JSCValue* message) {
    std::map<std::string, std::string> headers;
    auto given = property(message, "headers");
    if (absent(given.get())) return headers;
    if (!jsc_value_is_object(given.get()) || jsc_value_is_array(given.get())) {
        return error::bad_request("Command headers are an object of texts", "bridge");
    }
    // An object without enumerable properties gives a null list, which the loop takes as no
    // headers.
    gstrv_ptr names(jsc_value_object_enumerate_properties(given.get()));
    for (gchar** name = names.get(); name != nullptr && *name != nullptr; ++name) {
        auto value = property(given.get(), *name);
        if (!jsc_value_is_string(value.get())) return error::bad_request("Command headers are texts", "bridge");
        std::string lower = *name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Names that differ only in case share one key: of X-Id and x-id, the one enumerated later
        // wins.
        headers[lower] = text_of(value.get());
    }
    return headers;
}

shell::result<shell::request> request_of(JSCValue* message) {
    if (!jsc_value_is_object(message) || jsc_value_is_array(message)) {
        return error::bad_request("A command message is an object {command, headers, body}", "bridge");
    }
    auto command = property(message, "command");
    if (!jsc_value_is_string(command.get())) return error::bad_request("Malformed command name", "bridge");
    auto name = text_of(command.get());
    if (name.empty()) return error::bad_request("Malformed command name", "bridge");
    auto headers = headers_of(message);
    if (!headers) return headers.err();
    // The body comes last, so a message with a bad name or bad headers is refused before its body
    // is copied or decoded.
    auto body = body_of(message);
    if (!body) return body.err();
    return shell::request{std::move(name), std::move(*body), std::move(*headers)};
}

// Main thread only: JavaScriptCore values are made on the loop that owns the
// context, and the tickets are kept there.
void answer(WebKitScriptMessageReply* reply, JSCContext* context, answer_tickets& tickets, shell::reply done) {
    // Any status outside 200 to 299, redirects included, rejects the page's promise with the body
    // as its message.
    if (done.status < 200 || done.status > 299) {
        webkit_script_message_reply_return_error_message(reply, done.body.c_str());
        return;
    }
    // A prefix match, so a type with parameters, such as "application/json; charset=utf-8", counts
    // too. The page gets the JSON as one string and has to parse it itself.
    if (done.content_type.starts_with("application/json")) {
        gbytes_ptr text(g_bytes_new(done.body.data(), done.body.size()));
        gobject_ptr<JSCValue> value(jsc_value_new_string_from_bytes(context, text.get()));
        webkit_script_message_reply_return_value(reply, value.get());
        return;
    }
    // Every other type of answer goes back as an object with a ticket field, which the page can
    // tell from the plain string of a JSON answer.
    auto ticket = tickets.hold(std::move(done.body));
    if (!ticket) {
        webkit_script_message_reply_return_error_message(reply, "The answer could not be handed over: no random bytes");
        return;
    }
    gobject_ptr<JSCValue> text(jsc_value_new_string(context, ticket->c_str()));
    gobject_ptr<JSCValue> held(jsc_value_new_object(context, nullptr, nullptr));
    jsc_value_object_set_property(held.get(), "ticket", text.get());
    webkit_script_message_reply_return_value(reply, held.get());
}

}  // namespace

command_channel::command_channel(const shell::command_router& router, std::function<bool()> shows_page,
                                 std::shared_ptr<answer_tickets> tickets)
    : router_(router), shows_page_(std::move(shows_page)), tickets_(std::move(tickets)) {}

// The signal is connected before the handler is registered, so no message can arrive with nobody
// listening. It holds a bare pointer to this channel, which must therefore outlive the connection.
// False means WebKit refused the registration, as it does for a name already taken.
bool command_channel::install(WebKitUserContentManager* content) {
    std::string signal = std::string("script-message-with-reply-received::") + shell::command_channel_name;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(&command_channel::on_message), this);
    return webkit_user_content_manager_register_script_message_handler_with_reply(content, shell::command_channel_name,
                                                                                  nullptr) != FALSE;
}

gboolean command_channel::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                     gpointer self) {
    static_cast<const command_channel*>(self)->run(message, reply);
    // TRUE tells WebKit that the reply is taken care of, even if it is sent after this handler
    // returns.
    return TRUE;
}

void command_channel::run(JSCValue* message, WebKitScriptMessageReply* reply) const {
    JSCContext* context = jsc_value_get_context(message);
    if (!shows_page_()) {
        return answer(reply, context, *tickets_,
                      shell::reply::of_error(
                          error::forbidden("Commands are accepted only from the page of window main", "bridge")));
    }
    auto request = request_of(message);
    if (!request) return answer(reply, context, *tickets_, shell::reply::of_error(request.err()));

    // Services may answer on their own threads; the reply and the context
    // are handed to the main loop whole, so their last reference goes there.
    auto pending = std::make_shared<reply_ptr>(webkit_script_message_reply_ref(reply));
    // The context is only borrowed from the message, so it needs a reference of its own to outlast
    // this call. The shared_ptr around each handle lets the callback be copied, which a move-only
    // handle would prevent.
    auto owner = std::make_shared<gobject_ptr<JSCContext>>(retain(context));
    // The callback moves its captures on to the main loop, so it may be called only once: a second
    // call would find null pointers. Capturing tickets_ keeps the store alive until the answer is
    // delivered.
    router_.dispatch(std::move(*request), [pending, owner, tickets = tickets_](shell::reply done) mutable {
        run_on_main(
            [pending = std::move(pending), owner = std::move(owner), tickets = std::move(tickets),
             done = std::move(done)]() mutable { answer(pending->get(), owner->get(), *tickets, std::move(done)); });
    });
}

}  // namespace ridgeward::gtk
