#pragma once
// Bytes answers of the window's command channel, each held for one read.
//
// A script message reply carries no bytes (an ArrayBuffer arrives as an
// empty object, a typed array as an object of numbered fields), and as Base64
// text a megabyte answer cost the page's thread tens of milliseconds to carry
// and decode. So the channel holds a bytes answer here and replies with its
// ticket; the page reads the bytes with a GET of the page scheme at
// answer_path_prefix + ticket. A ticket is 128 random bits, reads its bytes
// once, and lapses if they are not read within its lifetime.
//
// Main thread only, as are the channel's replies and the scheme's requests.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ridgeward::gtk {

inline constexpr std::string_view answer_path_prefix = "/bridge-answers/";

class answer_tickets {
public:
    using clock = std::chrono::steady_clock;

    explicit answer_tickets(std::function<clock::time_point()> now = clock::now,
                            clock::duration lifetime = std::chrono::minutes(1));

    // Holds `bytes` and answers their ticket; nothing if the kernel gives no
    // random bytes.
    [[nodiscard]] std::optional<std::string> hold(std::string bytes);

    // The bytes held under `ticket`, handed out once: nothing for a ticket
    // unknown, read already, or lapsed.
    [[nodiscard]] std::optional<std::string> take(std::string_view ticket);

    // Forgets every answer held: a new document cannot read its predecessor's.
    void forget_all() { held_.clear(); }

private:
    struct held_answer {
        std::string bytes;
        clock::time_point lapses;
    };

    // Forgets the answers whose ticket has lapsed, so unread ones do not pile up.
    void drop_lapsed(clock::time_point now);

    std::function<clock::time_point()> now_;
    clock::duration lifetime_;
    std::unordered_map<std::string, held_answer> held_;
};

}  // namespace ridgeward::gtk
