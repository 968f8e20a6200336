#include "sql_connection.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>
#include <utility>

namespace ridgeward::shell {

namespace {
constexpr const char* where = "sql";

// True when the text holds nothing SQLite would run (blanks, comments, ";").
bool is_blank_tail(sqlite3* db, const char* tail) {
    sqlite3_stmt* extra = nullptr;
    const char* rest = nullptr;
    int rc = sqlite3_prepare_v2(db, tail, -1, &extra, &rest);
    if (extra) {
        sqlite3_finalize(extra);
        return false;
    }
    return rc == SQLITE_OK;
}

// Functions the page never calls that reach past the data: every function
// an extension compiled into SQLite registers (FTS3/4, FTS5, R*Tree; among
// them fts3_tokenizer, which reads and plants function pointers, and the
// node decoders that parse raw blobs), extension loading, the process's
// error log, and the build's own description (version and options tell an
// attacker which faults the library has).
constexpr std::string_view refused_functions[] = {
    "fts3_tokenizer",
    "fts5",
    "fts5_source_id",
    "bm25",
    "highlight",
    "snippet",
    "match",
    "matchinfo",
    "offsets",
    "optimize",
    "rtreecheck",
    "rtreedepth",
    "rtreenode",
    "load_extension",
    "sqlite_log",
    "sqlite_version",
    "sqlite_source_id",
    "sqlite_compileoption_get",
    "sqlite_compileoption_used",
};

std::string lowered(const char* text) {
    std::string lower(text ? text : "");
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool is_refused_function(const char* name) {
    if (name == nullptr) return false;
    return std::find(std::begin(refused_functions), std::end(refused_functions), lowered(name)) !=
           std::end(refused_functions);
}

constexpr const char* other_files_refused =
    "ATTACH, DETACH and VACUUM INTO are refused: the database may not reach other files";

// The pragmas the page runs: foreign keys turned on (and read), and the
// columns of a table. Every other one is refused, read or set: some undo the
// connection's own settings (trusted_schema), weaken the file against a
// crash (synchronous, journal_mode, cell_size_check), change the whole
// process (hard_heap_limit leaves every database out of memory until a
// restart) or tell what the page has no need to know (compile_options, and
// database_list with the file's absolute path).
bool is_allowed_pragma(const std::string& name, const char* value) {
    if (name == "table_info") return true;
    if (name != "foreign_keys") return false;
    if (value == nullptr) return true;
    auto turned = lowered(value);
    return turned == "on" || turned == "1" || turned == "true" || turned == "yes";
}

// Runs while a statement is prepared (and as a pragma's table-valued form
// runs). ATTACH names any file the user can write, and VACUUM INTO attaches
// its target, so both would reach past the app folder (DETACH goes with
// them); virtual tables are how the modules of the extensions above are
// reached, and the page has none.
int authorize(void* self, int action, const char* first, const char* second, const char*, const char*) {
    std::string refusal;
    if (action == SQLITE_ATTACH || action == SQLITE_DETACH) {
        refusal = other_files_refused;
    } else if (action == SQLITE_CREATE_VTABLE || action == SQLITE_DROP_VTABLE) {
        refusal = "Virtual tables are refused: the database holds plain tables only";
    } else if (action == SQLITE_FUNCTION && is_refused_function(second)) {
        refusal = std::string("The SQL function ") + second + " is refused: it reaches outside the data";
    } else if (action == SQLITE_PRAGMA && !is_allowed_pragma(lowered(first), second)) {
        refusal = "PRAGMA " + lowered(first) + " is refused: only foreign_keys = ON and table_info are allowed";
    } else {
        return SQLITE_OK;
    }
    static_cast<sql_handle*>(self)->note_refusal(std::move(refusal));
    return SQLITE_DENY;
}

// How often (in virtual machine steps) a running statement looks at its
// budget: often enough to stop within milliseconds, rarely enough to cost
// nothing measurable.
constexpr int progress_interval = 1000;

std::string duration_text(std::chrono::milliseconds span) {
    if (span.count() % 1000 == 0) return std::to_string(span.count() / 1000) + " s";
    return std::to_string(span.count()) + " ms";
}

// Connection settings that take away what the page does not use: the
// two-argument fts3_tokenizer, extension loading, writes that can corrupt the
// file (writable_schema, journal_mode=OFF and the like) and functions run
// from the schema itself (views, triggers, defaults) unless SQLite marks
// them harmless.
bool set_defensive_options(sqlite3* db) {
    int failures = 0;
    for (auto [option, value] :
         {std::pair{SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0}, std::pair{SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
          std::pair{SQLITE_DBCONFIG_DEFENSIVE, 1}, std::pair{SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0}}) {
        int now = -1;
        if (sqlite3_db_config(db, option, value, &now) != SQLITE_OK || now != value) ++failures;
    }
    return failures == 0 && sqlite3_enable_load_extension(db, 0) == SQLITE_OK;
}
}  // namespace

std::string with_sqlite_code(std::string_view message, int code) {
    // SQLite's primary result codes by number; their texts alone do not tell
    // a locked or full database from a damaged one reliably.
    static constexpr std::string_view names[] = {
        "SQLITE_OK",       "SQLITE_ERROR",   "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
        "SQLITE_BUSY",     "SQLITE_LOCKED",  "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
        "SQLITE_IOERR",    "SQLITE_CORRUPT", "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
        "SQLITE_PROTOCOL", "SQLITE_EMPTY",   "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",  "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
        "SQLITE_RANGE",    "SQLITE_NOTADB",  "SQLITE_NOTICE",   "SQLITE_WARNING",
    };
    auto primary = static_cast<std::size_t>(code & 0xff);
    std::string text(message);
    if (primary > 0 && primary < std::size(names)) text.append(" (").append(names[primary]).append(")");
    return text;
}

sql_handle::sql_handle(const sql_limits& limits, const std::atomic<bool>& closing)
    : limits_(limits), closing_(closing), cache_limit_(limits.statement_cache > 0 ? limits.statement_cache : 1) {}

int sql_handle::on_progress(void* self) {
    auto& handle = *static_cast<sql_handle*>(self);
    if (handle.closing_.load(std::memory_order_relaxed)) {
        handle.stop_ = "The statement was stopped: the program is closing";
        return 1;
    }
    if (std::chrono::steady_clock::now() < handle.deadline_) return 0;
    handle.stop_ =
        "The statement was stopped: it ran longer than the limit of " + duration_text(handle.limits_.statement_budget);
    return 1;
}

void sql_handle::start_statement() {
    stop_.reset();
    deadline_ = std::chrono::steady_clock::now() + limits_.statement_budget;
}

void sql_handle::end_statement() {
    deadline_ = std::chrono::steady_clock::time_point::max();
}

std::optional<std::string> sql_handle::take_stop() {
    return std::exchange(stop_, std::nullopt);
}

std::string sql_handle::last_error() const {
    return db_ ? with_sqlite_code(sqlite3_errmsg(db_), sqlite3_errcode(db_)) : "database is not open";
}

void sql_handle::note_refusal(std::string why) {
    if (!refusal_) refusal_ = std::move(why);
}

std::optional<std::string> sql_handle::take_refusal() {
    return std::exchange(refusal_, std::nullopt);
}

result<sqlite3_stmt*> sql_handle::prepare(const std::string& query) {
    refusal_.reset();  // a refused earlier text (the tail of a query, say) is not this one's
    // SQLite stops reading at a NUL, so whatever follows one would be
    // dropped without a word (and with it the check for a second statement).
    if (query.find('\0') != std::string::npos) {
        return error::bad_request("The query must not hold a NUL character", where);
    }
    if (auto hit = cache_.find(query); hit != cache_.end()) {
        lru_.splice(lru_.end(), lru_, hit->second);
        return hit->second->second;
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db_, query.c_str(), static_cast<int>(query.size()) + 1, SQLITE_PREPARE_PERSISTENT,
                                &stmt, &tail);
    if (rc != SQLITE_OK) {
        if (auto refused = take_refusal()) return error::forbidden(*refused, where);
        return error::bad_request(last_error(), where);
    }
    if (!stmt) return error::bad_request("The query holds no SQL statement", where);
    if (tail && *tail && !is_blank_tail(db_, tail)) {
        sqlite3_finalize(stmt);
        return error::bad_request("The query must hold exactly one SQL statement", where);
    }
    while (lru_.size() >= cache_limit_) {
        sqlite3_finalize(lru_.front().second);
        cache_.erase(lru_.front().first);
        lru_.pop_front();
    }
    lru_.emplace_back(query, stmt);
    cache_.emplace(query, std::prev(lru_.end()));
    return stmt;
}

status sql_handle::open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = with_sqlite_code(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
        sqlite3_close_v2(db);
        return error::failed("Could not open the database: " + message, where);
    }
    sqlite3_extended_result_codes(db, 1);
    if (!set_defensive_options(db)) {
        sqlite3_close_v2(db);
        return error::failed("Could not configure the database: its defensive options are not available", where);
    }
    sqlite3_busy_timeout(db, limits_.busy_timeout_ms);
    char* failure = nullptr;
    if (sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, &failure) != SQLITE_OK) {
        std::string message = failure ? failure : "unknown error";
        sqlite3_free(failure);
        sqlite3_close_v2(db);
        return error::failed("Could not configure the database: " + message, where);
    }
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    // A text or blob past this fails as it is built, not once it is answered.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH,
                  static_cast<int>(std::min<std::size_t>(limits_.max_answer_bytes, std::numeric_limits<int>::max())));
    sqlite3_set_authorizer(db, &authorize, this);
    sqlite3_progress_handler(db, progress_interval, &sql_handle::on_progress, this);
    db_ = db;
    return success();
}

void sql_handle::close() {
    if (!db_) return;
    for (auto& [query, stmt] : lru_) sqlite3_finalize(stmt);
    lru_.clear();
    cache_.clear();
    std::string().swap(answer_buffer_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

sql_connection::sql_connection(std::filesystem::path file, sql_limits limits)
    : file_(std::move(file)), limits_(limits), handle_(limits_, closing_), thread_([this] { loop(); }) {}

sql_connection::~sql_connection() {
    // A statement that never ends would otherwise hold the join for good.
    interrupt();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void sql_connection::enqueue(sql_task task, bool needs_handle) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(task), std::chrono::steady_clock::now(), needs_handle});
    }
    wake_.notify_one();
}

void sql_connection::submit(sql_task task) {
    enqueue(std::move(task), true);
}

void sql_connection::submit_close(std::function<void()> done) {
    enqueue(
        [this, done = std::move(done)](const result<sql_handle*>&) {
            handle_.close();
            done();
        },
        false);
}

// Connection thread only.
void sql_connection::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!queue_.empty()) {
            job next = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            run_one(next);
            lock.lock();
            continue;
        }
        if (stopping_) break;
        // An open transaction keeps the handle however long it idles, so
        // there is no deadline to wake for until a command ends it.
        if (handle_.db() && !handle_.in_transaction()) {
            auto deadline = std::min(last_used_ + limits_.idle_timeout, opened_at_ + limits_.max_lifetime);
            wake_.wait_until(lock, deadline);
            if (queue_.empty()) close_if_stale(std::chrono::steady_clock::now());
        } else {
            wake_.wait(lock);
        }
    }
    lock.unlock();
    handle_.close();
}

// Connection thread only.
void sql_connection::close_if_stale(std::chrono::steady_clock::time_point now) {
    if (!handle_.db() || handle_.in_transaction()) return;
    if (now - last_used_ >= limits_.idle_timeout || now - opened_at_ >= limits_.max_lifetime) handle_.close();
}

// Connection thread only.
void sql_connection::run_one(job& next) {
    auto now = std::chrono::steady_clock::now();
    if (now - next.queued > limits_.acquire_timeout) {
        return next.run(error::failed("Timed out waiting for the database connection", where));
    }
    if (!next.needs_handle) return next.run(&handle_);
    close_if_stale(now);
    if (!handle_.db()) {
        if (auto opened = handle_.open(file_); !opened) return next.run(opened.err());
        opened_at_ = now;
    }
    next.run(&handle_);
    last_used_ = std::chrono::steady_clock::now();
}

}  // namespace ridgeward::shell
