#pragma once
// One SQLite database file behind one dedicated thread. Commands run one at a
// time in the order they were submitted, so a transaction begun by one
// command covers the commands after it until one ends it.
//
// The handle is opened lazily, closed after it has been idle too long or has
// lived too long (never while a transaction is open) and reopened on the next
// command. Every handle enforces foreign keys, waits on a locked database and
// refuses what would reach past the data (other files, extension modules,
// functions that read or write the process itself).

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "shell/core/command.hpp"

namespace ridgeward::shell {

struct sql_limits {
    std::chrono::milliseconds acquire_timeout{30'000};
    std::chrono::milliseconds idle_timeout{600'000};
    std::chrono::milliseconds max_lifetime{1'800'000};
    int busy_timeout_ms = 5'000;
    std::size_t statement_cache = 100;
    // A statement still running after this long is stopped.
    std::chrono::milliseconds statement_budget{10'000};
    // The largest text or blob a statement may build, and the largest answer
    // of a select: one that large could not cross the bridge anyway.
    std::size_t max_answer_bytes = max_command_body;
};

// SQLite's message followed by the name of its primary result code, as in
// "database is locked (SQLITE_BUSY)", so that the page can tell another
// program's lock or a full disk from a damaged file.
[[nodiscard]] std::string with_sqlite_code(std::string_view message, int code);

// Runs on the connection's thread with the open handle, or with the error
// that kept it from opening.
class sql_handle;
using sql_task = std::function<void(result<sql_handle*>)>;

// The open database as the connection's thread sees it. Not thread-safe: only
// ever used from inside a task.
class sql_handle {
public:
    // A prepared statement for the query, from the cache when it was prepared
    // before. Refuses text that holds more (or less) than one statement. The
    // statement stays owned by the cache; reset it after use.
    result<sqlite3_stmt*> prepare(const std::string& query);
    [[nodiscard]] sqlite3* db() const { return db_; }
    [[nodiscard]] bool in_transaction() const { return db_ && !sqlite3_get_autocommit(db_); }
    [[nodiscard]] std::string last_error() const;
    // Why the authorizer refused an action since the last call, if it did
    // (VACUUM INTO is refused only when it runs).
    std::optional<std::string> take_refusal();
    // Called by the authorizer; the first reason of a statement is kept.
    void note_refusal(std::string why);
    // Where the connection writes answers before they are copied out. It
    // keeps its memory from one answer to the next: growing a fresh text
    // page by page cost more than writing it.
    std::string& answer_buffer() { return answer_buffer_; }
    [[nodiscard]] std::size_t max_answer_bytes() const { return limits_.max_answer_bytes; }

    // The time budget of one statement runs from here until end_statement.
    void start_statement();
    void end_statement();
    // Why the statement was stopped (its budget spent, or the connection
    // closing), once per stop.
    std::optional<std::string> take_stop();

private:
    friend class sql_connection;
    sql_handle(const sql_limits& limits, const std::atomic<bool>& closing);
    status open(const std::filesystem::path& file);
    void close();
    // SQLite's progress callback: nonzero stops the running statement.
    static int on_progress(void* self);

    const sql_limits& limits_;
    const std::atomic<bool>& closing_;
    sqlite3* db_ = nullptr;
    std::optional<std::string> refusal_;
    std::optional<std::string> stop_;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    std::string answer_buffer_;
    std::size_t cache_limit_;
    // Least recently used first.
    std::list<std::pair<std::string, sqlite3_stmt*>> lru_;
    std::unordered_map<std::string, decltype(lru_)::iterator> cache_;
};

class sql_connection {
public:
    sql_connection(std::filesystem::path file, sql_limits limits);
    // Stops the running statement, runs what is queued (each statement
    // stopped as it starts), closes the handle and joins the thread.
    ~sql_connection();
    sql_connection(const sql_connection&) = delete;
    sql_connection& operator=(const sql_connection&) = delete;

    // Queues a task behind every task submitted before it. Safe from any thread.
    void submit(sql_task task);
    // Queues the closing of the handle (statements finalised, an open
    // transaction rolled back); `done` runs on the connection's thread once
    // it is closed. Tasks submitted later reopen it.
    void submit_close(std::function<void()> done);
    // Stops the running statement and every later one. Safe from any thread.
    void interrupt() { closing_ = true; }

private:
    struct job {
        sql_task run;
        std::chrono::steady_clock::time_point queued;
        bool needs_handle;
    };
    void enqueue(sql_task task, bool needs_handle);
    void loop();
    void run_one(job& next);
    void close_if_stale(std::chrono::steady_clock::time_point now);

    const std::filesystem::path file_;
    const sql_limits limits_;
    std::atomic<bool> closing_{false};
    sql_handle handle_;
    std::chrono::steady_clock::time_point opened_at_{};
    std::chrono::steady_clock::time_point last_used_{};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<job> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace ridgeward::shell
