/*
 * Keeps byte strings in memory under random one-use tickets. Both hold and take sweep out lapsed
 * entries before anything else, so no timer is needed and take never finds a lapsed one.
 */
#include "answer_tickets.hpp"

#include <utility>

#include "shell/core/secrets.hpp"

namespace ridgeward::gtk {

answer_tickets::answer_tickets(std::function<clock::time_point()> now, clock::duration lifetime)
    : now_(std::move(now)), lifetime_(lifetime) {}

void answer_tickets::drop_lapsed(clock::time_point now) {
    // The last instant is already too late: with a one-minute lifetime, bytes held at t are gone
    // for a take at t + 60 s.
    std::erase_if(held_, [now](const auto& entry) { return entry.second.lapses <= now; });
}

std::optional<std::string> answer_tickets::hold(std::string bytes) {
    auto now = now_();
    drop_lapsed(now);
    auto ticket = shell::random_hex(16);
    if (!ticket) return std::nullopt;
    held_.insert_or_assign(*ticket, held_answer{std::move(bytes), now + lifetime_});
    return ticket;
}

std::optional<std::string> answer_tickets::take(std::string_view ticket) {
    drop_lapsed(now_());
    auto found = held_.find(std::string(ticket));
    if (found == held_.end()) return std::nullopt;
    std::string bytes = std::move(found->second.bytes);
    held_.erase(found);
    return bytes;
}

}  // namespace ridgeward::gtk
