/*
 * One mutex guards the deque and the stop flag. post appends under it and wakes the loop, which
 * takes tasks from the front, one at a time. queued_request_handler wraps a function as such a
 * task; its handler holds the queue by reference, so the queue must outlive it.
 */
#include "task_queue.hpp"

#include <exception>

namespace ridgeward::shell {

// thread_ is declared last, so the mutex, deque and flag exist before the loop starts.
task_queue::task_queue() : thread_([this] { loop(); }) {}

task_queue::~task_queue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void task_queue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

// Worker thread only.
void task_queue::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        // Unlocked while the task runs, so other threads and the task itself can post.
        lock.unlock();
        task();
        lock.lock();
    }
}

handler_fn queued_request_handler(task_queue& queue, std::function<result<reply>(const request& req)> fn) {
    return [&queue, fn = std::move(fn)](request req, respond_fn respond) {
        queue.post([fn, req = std::move(req), respond = std::move(respond)] {
            // Off the router's thread its exception guard no longer applies.
            try {
                auto answer = fn(req);
                respond(answer ? std::move(*answer) : reply::of_error(answer.err()));
            } catch (const std::exception& failure) {
                respond(reply::of_error(error::failed(failure.what(), "worker")));
            }
        });
    };
}

}  // namespace ridgeward::shell
