#pragma once
// Dialogs for ridgeward-devhost and tests: each call takes the next scripted
// answer instead of showing anything. With no answer left, open and save
// answer null (dismissed) and confirm answers false, so an unscripted dialog
// never acts on the user's behalf. Message answers null and takes no scripted
// answer (the page does not wait for it). Thread-safe.

#include <deque>
#include <mutex>

#include "shell/core/service.hpp"

namespace ridgeward::shell {

class scripted_dialogs : public dialog_provider {
public:
    // Appends answers: a path string or null for open/save, true/false for
    // confirm. A non-array is taken as a single answer.
    void push_answers(const json& list);
    // How many scripted answers are still queued.
    [[nodiscard]] std::size_t pending() const;

    void open(const json& args, std::function<void(result<json>)> done) override;
    void save(const json& args, std::function<void(result<json>)> done) override;
    void confirm(const json& args, std::function<void(result<json>)> done) override;
    void message(const json& args, std::function<void(result<json>)> done) override;

private:
    json next_or(json fallback);

    mutable std::mutex mutex_;
    std::deque<json> answers_;
};

}  // namespace ridgeward::shell
