#pragma once
// The window's command bridge: a script message handler with a reply.
//
// The page posts {command, headers?, body | bytes} to
// window.webkit.messageHandlers.<shell::command_channel_name>: `body` is the
// JSON arguments as text, `bytes` a byte command's bytes as Base64 text, and
// `headers` the byte command's options (texts, named as the test host's
// request headers). The promise resolves with the answer, JSON text or, for
// bytes, {ticket} (read the bytes at the page scheme, see answer_tickets.hpp),
// or rejects with the error text. The channel carries texts and plain objects
// only: WebKitGTK 2.50 turns a typed array into an object of numbered fields
// either way. No request body ever crosses the page scheme, so nothing page
// code puts in one is read.

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "answer_tickets.hpp"
#include "shell/core/shell_backend.hpp"

namespace ridgeward::gtk {

class command_channel {
public:
    // `shows_page` says whether the web view shows the stored page of
    // window "main", the only page whose messages may run commands; bytes
    // answers are held in `tickets`, which the page scheme hands out.
    command_channel(const shell::command_router& router, std::function<bool()> shows_page,
                    std::shared_ptr<answer_tickets> tickets);

    // Registers the handler on the view's content manager; false if the
    // name was taken.
    [[nodiscard]] bool install(WebKitUserContentManager* content);

private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                               gpointer self);
    void run(JSCValue* message, WebKitScriptMessageReply* reply) const;

    const shell::command_router& router_;
    std::function<bool()> shows_page_;
    std::shared_ptr<answer_tickets> tickets_;
};

}  // namespace ridgeward::gtk
