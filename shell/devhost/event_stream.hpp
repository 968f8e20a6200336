#pragma once
// Carries host events to the page over server-sent events. Events emitted
// while no page is connected wait (up to a bound) for the next connection, so
// an event sent right after a page load is not lost. Thread-safe.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <string>

#include "http_server.hpp"
#include "shell/core/command.hpp"

namespace ridgeward::devhost {

class event_stream {
public:
    // The event bus sink: one "data:" message {"id", "event", "payload"}.
    void publish(std::uint64_t listener_id, const std::string& event, const shell::json& payload);
    // Serves one page's stream until the page goes away or close() is called.
    void serve(stream_writer& writer);
    // Ends every stream.
    void close();

private:
    struct subscriber {
        std::deque<std::string> queue;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<subscriber> subscribers_;
    std::deque<std::string> waiting_;
    bool closed_ = false;
};

}  // namespace ridgeward::devhost
