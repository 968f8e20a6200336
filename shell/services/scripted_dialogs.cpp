/*
 * Plays queued answers back first in, first out, calling done before the dialog method returns.
 * next_or releases the lock before done runs, so a callback may push answers or open another
 * dialog without deadlocking.
 */
#include "scripted_dialogs.hpp"

namespace ridgeward::shell {

void scripted_dialogs::push_answers(const json& list) {
    std::lock_guard lock(mutex_);
    if (!list.is_array()) {
        answers_.push_back(list);
        return;
    }
    // Unpacks one level: [["a","b"],null] queues two answers, the first a list for open.
    for (const auto& answer : list) answers_.push_back(answer);
}

std::size_t scripted_dialogs::pending() const {
    std::lock_guard lock(mutex_);
    return answers_.size();
}

json scripted_dialogs::next_or(json fallback) {
    std::lock_guard lock(mutex_);
    if (answers_.empty()) return fallback;
    json answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

void scripted_dialogs::open(const json&, std::function<void(result<json>)> done) {
    json answer = next_or(nullptr);
    // An answer of the wrong kind is still used up and becomes null.
    done(answer.is_string() || answer.is_array() ? answer : json(nullptr));
}

void scripted_dialogs::save(const json&, std::function<void(result<json>)> done) {
    json answer = next_or(nullptr);
    done(answer.is_string() ? answer : json(nullptr));
}

void scripted_dialogs::confirm(const json&, std::function<void(result<json>)> done) {
    json answer = next_or(false);
    // The type is tested first because get<bool> throws on other kinds; the text "true" gives
    // false.
    done(json(answer.is_boolean() && answer.get<bool>()));
}

void scripted_dialogs::message(const json&, std::function<void(result<json>)> done) {
    done(json(nullptr));
}

}  // namespace ridgeward::shell
