/*
 * Hands published events to the connected pages, each of which has its own queue. publish()
 * formats an event once and queues it for every subscriber, or in waiting_ when there is none;
 * serve() runs on a connection's thread and drains that page's queue. One mutex guards all the
 * state and is released around each write, so a slow page does not hold up publishers.
 */
#include "event_stream.hpp"

#include <chrono>

namespace ridgeward::devhost {
namespace {

constexpr std::size_t max_waiting_events = 1000;
// A comment line now and then finds out that a page has gone.
constexpr auto keep_alive_interval = std::chrono::seconds(15);

}  // namespace

void event_stream::publish(std::uint64_t listener_id, const std::string& event, const shell::json& payload) {
    shell::json message = {{"id", listener_id}, {"event", event}, {"payload", payload}};
    // JSON escapes line breaks, so the message fits on one data line; the blank line ends the
    // event.
    std::string frame = "data: " + message.dump(-1, ' ', false, shell::json::error_handler_t::replace) + "\n\n";
    std::lock_guard lock(mutex_);
    if (subscribers_.empty()) {
        waiting_.push_back(std::move(frame));
        if (waiting_.size() > max_waiting_events) waiting_.pop_front();
    } else {
        for (auto& each : subscribers_) each.queue.push_back(frame);
    }
    changed_.notify_all();
}

void event_stream::serve(stream_writer& writer) {
    std::unique_lock lock(mutex_);
    auto self = subscribers_.emplace(subscribers_.end());
    // The first page to connect takes the whole backlog; a page joining later finds waiting_
    // empty.
    self->queue.swap(waiting_);
    bool connected = true;
    lock.unlock();
    connected = writer.write(": connected\n\n");
    lock.lock();
    while (connected && !closed_) {
        if (self->queue.empty()) {
            if (!changed_.wait_for(lock, keep_alive_interval, [&] { return closed_ || !self->queue.empty(); })) {
                lock.unlock();
                connected = writer.write(": keep-alive\n\n");
                lock.lock();
            }
            continue;
        }
        std::string frame = std::move(self->queue.front());
        self->queue.pop_front();
        lock.unlock();
        connected = writer.write(frame);
        lock.lock();
    }
    // The list iterator stays valid while other pages come and go, and it is erased with the lock
    // held again.
    subscribers_.erase(self);
}

void event_stream::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

}  // namespace ridgeward::devhost
