#pragma once
// One worker thread that runs posted tasks in order. Services whose commands
// touch the disk or take long (file access, PDF encryption) answer from here,
// so a window that dispatches commands on its main loop is never held up.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "shell/core/command.hpp"

namespace ridgeward::shell {

class task_queue {
public:
    task_queue();
    // Runs what is still queued, then joins the thread.
    ~task_queue();
    task_queue(const task_queue&) = delete;
    task_queue& operator=(const task_queue&) = delete;

    // Safe from any thread.
    void post(std::function<void()> task);

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::thread thread_;
};

// A handler that runs `fn` on the queue and answers from there.
handler_fn queued_request_handler(task_queue& queue, std::function<result<reply>(const request& req)> fn);

}  // namespace ridgeward::shell
