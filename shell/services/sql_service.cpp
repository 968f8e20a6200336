/*
 * Answers the page's SQL commands by checking their arguments on the calling thread and handing
 * the work to the database's own connection, whose thread runs it and sends the reply. A database
 * must be loaded before run accepts statements for it, and close lowers that flag again while
 * keeping the connection for a later load. The mutex guards the map of databases and is held
 * across each check of the flag and the submit that follows, so the queue order matches the order
 * in which the flags changed.
 */
#include "sql_service.hpp"

#include <atomic>
#include <memory>
#include <optional>

#include "sql_packed_rows.hpp"
#include "sql_values.hpp"

namespace ridgeward::shell {

namespace {
constexpr const char* where = "sql";
constexpr std::string_view scheme = "sqlite:";

// "sqlite:" followed by a bare file name: nothing that leaves the folder.
result<std::string> file_name_of(const std::string& db) {
    if (!db.starts_with(scheme)) return error::bad_request("A database name must start with \"sqlite:\"", where);
    std::string file = db.substr(scheme.size());
    bool bare = !file.empty() && file != "." && file != ".." && file.find_first_of("/\\") == std::string::npos;
    // Control characters are refused. Reading the bytes as unsigned lets the UTF-8 bytes of names
    // with accents through, which as signed chars would be negative and fail the comparison.
    for (unsigned char c : file) bare = bare && c >= 0x20 && c != 0x7f;
    if (!bare) return error::bad_request("A database name must be \"sqlite:\" followed by a bare file name", where);
    return file;
}

// A missing db and one of the wrong type give the same error. The whole name, prefix included, is
// returned, and that is also the key in the map of databases.
result<std::string> db_argument(const json& args) {
    auto found = args.find("db");
    if (found == args.end() || !found->is_string()) return error::bad_request("db must be a text", where);
    return found->get<std::string>();
}

// Connection thread only: runs one statement to its end.
result<reply> run_statement(sql_handle& handle, const std::string& query, const json& values, answer_form form) {
    auto prepared = handle.prepare(query);
    if (!prepared) return prepared.err();
    sqlite3_stmt* stmt = *prepared;
    // However this ends, the statement (the handle's, cached) is left ready
    // for its next use, and the handle's time budget is over.
    auto reset = [&handle](sqlite3_stmt* used) {
        sqlite3_reset(used);
        // A reset alone keeps the bound values, which would then show through in the next use of
        // the cached statement and hold their memory until then.
        sqlite3_clear_bindings(used);
        handle.end_statement();
    };
    std::unique_ptr<sqlite3_stmt, decltype(reset)> reset_on_exit(stmt, reset);

    if (auto bound = bind_values(stmt, values); !bound) return bound.err();
    std::optional<rows_text> rows;
    std::optional<rows_packed> packed;
    // At most one of the two collectors is made; for answer_form::changes neither is, and the loop
    // below steps over the rows a statement returns without keeping them.
    if (form == answer_form::json_rows) rows.emplace(stmt, handle.answer_buffer(), handle.max_answer_bytes());
    if (form == answer_form::packed_rows) packed.emplace(stmt, handle.max_answer_bytes());
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE,
    // so a statement that changed nothing would report that one's.
    const auto changes_before = sqlite3_total_changes64(handle.db());
    // The budget starts after preparing and binding, so neither counts against it. If binding
    // fails, the guard still calls end_statement without a start.
    handle.start_statement();
    for (;;) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            bool kept = rows ? rows->add_row(stmt) : !packed || packed->add_row(stmt);
            if (!kept) {
                // The JSON text is written to the handle's buffer, which outlives this call; a
                // packed answer belongs to the local object and goes with it.
                if (rows) rows->discard();
                return error::failed(
                    "The answer is larger than the limit of " + std::to_string(handle.max_answer_bytes()) + " bytes",
                    where);
            }
            continue;
        }
        if (rc == SQLITE_DONE) break;
        // The specific reasons come before SQLite's own message, which would only say that the
        // statement was not authorized or was interrupted. Taking a reason also clears it, so it
        // cannot be blamed on a later statement.
        if (auto refused = handle.take_refusal()) return error::forbidden(*refused, where);
        if (auto stopped = handle.take_stop()) return error::failed(*stopped, where);
        // The low byte is the primary result code; extended codes carry their detail above it.
        if ((rc & 0xff) == SQLITE_TOOBIG) {
            return error::failed("A text or blob would be larger than the limit of " +
                                     std::to_string(handle.max_answer_bytes()) + " bytes",
                                 where);
        }
        return error::failed(handle.last_error(), where);
    }
    if (rows) return reply{200, "application/json", rows->take()};
    if (packed) return reply::of_bytes(packed->take());
    // An UPDATE of 3 rows raises the total by 3 and reports 3; a CREATE TABLE after it leaves the
    // total alone and reports 0, where sqlite3_changes64 would still say 3. The insert id has no
    // such guard: it is the connection's latest, and means something only after an INSERT.
    bool changed_rows = sqlite3_total_changes64(handle.db()) != changes_before;
    return reply::of_json({{"rowsAffected", changed_rows ? sqlite3_changes64(handle.db()) : 0},
                           {"lastInsertId", sqlite3_last_insert_rowid(handle.db())}});
}
}  // namespace

sql_service::sql_service(const app_paths& paths, sql_limits limits) : paths_(paths), limits_(limits) {}

sql_service::~sql_service() = default;

void sql_service::register_commands(command_router& router) {
    // The handlers hold a bare pointer to this service, so it must outlive their use by the
    // router.
    router.add("plugin:sql|load", json_args_handler([this](const json& a, respond_fn r) { load(a, std::move(r)); }));
    router.add("plugin:sql|execute",
               json_args_handler([this](const json& a, respond_fn r) { run(a, answer_form::changes, std::move(r)); }));
    router.add("plugin:sql|select", json_args_handler([this](const json& a, respond_fn r) {
                   run(a, answer_form::json_rows, std::move(r));
               }));
    router.add("plugin:sql|select_packed", json_args_handler([this](const json& a, respond_fn r) {
                   run(a, answer_form::packed_rows, std::move(r));
               }));
    router.add("plugin:sql|close", json_args_handler([this](const json& a, respond_fn r) { close(a, std::move(r)); }));
}

void sql_service::interrupt() {
    std::lock_guard lock(mutex_);
    // Each entry has a connection by the time the lock is free, because load makes both under the
    // same lock.
    for (auto& [name, entry] : databases_) entry.connection->interrupt();
}

void sql_service::load(const json& args, respond_fn respond) {
    auto db = db_argument(args);
    if (!db) return respond(reply::of_error(db.err()));
    auto file = file_name_of(*db);
    if (!file) return respond(reply::of_error(file.err()));
    if (auto folder = paths_.ensure_app_data(); !folder) return respond(reply::of_error(folder.err()));

    std::lock_guard lock(mutex_);
    auto& entry = databases_[*db];
    // A page that loads again gets the existing connection, with its queue and possibly its open
    // handle.
    if (!entry.connection) entry.connection = std::make_unique<sql_connection>(paths_.app_data / *file, limits_);
    // Set before the file has been opened, so statements sent right after load are accepted and
    // queue behind it. If opening fails, the task below takes the flag back.
    entry.loaded = true;
    // A transaction the previous page load left open must not swallow this
    // page's statements.
    entry.connection->submit([this, name = *db, respond = std::move(respond)](result<sql_handle*> handle) {
        if (!handle) {
            // This runs later on the connection's thread, which does not hold the lock taken
            // above.
            std::lock_guard relock(mutex_);
            databases_[name].loaded = false;
            return respond(reply::of_error(handle.err()));
        }
        // Asked first because SQLite reports an error for a ROLLBACK with no transaction open.
        if ((*handle)->in_transaction()) sqlite3_exec((*handle)->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        respond(reply::of_json(name));
    });
}

void sql_service::run(const json& args, answer_form form, respond_fn respond) {
    auto db = db_argument(args);
    if (!db) return respond(reply::of_error(db.err()));
    auto query = args.find("query");
    if (query == args.end() || !query->is_string()) {
        return respond(reply::of_error(error::bad_request("query must be a text", where)));
    }
    // Leaving values out means no parameters; an explicit null is not a list and is refused.
    json values = args.value("values", json::array());
    if (!values.is_array()) return respond(reply::of_error(error::bad_request("values must be a list", where)));

    // Held until the statement is queued: if a close could slip in between the check and the
    // submit, the statement would land behind it and reopen the handle.
    std::lock_guard lock(mutex_);
    auto found = databases_.find(*db);
    if (found == databases_.end() || !found->second.loaded) {
        return respond(reply::of_error(error::bad_request("Database is not loaded: " + *db, where)));
    }
    // The task outlives this call, so it owns its query and values and keeps no reference to args.
    found->second.connection->submit([query = query->get<std::string>(), values = std::move(values), form,
                                      respond = std::move(respond)](result<sql_handle*> handle) {
        if (!handle) return respond(reply::of_error(handle.err()));
        auto answer = run_statement(**handle, query, values, form);
        respond(answer ? std::move(*answer) : reply::of_error(answer.err()));
    });
}

// Without db, or with null, closes every loaded database; with a name, only that one.
void sql_service::close(const json& args, respond_fn respond) {
    std::optional<std::string> only;
    if (auto db = args.find("db"); db != args.end() && !db->is_null()) {
        if (!db->is_string()) return respond(reply::of_error(error::bad_request("db must be a text", where)));
        only = db->get<std::string>();
    }
    std::lock_guard lock(mutex_);
    std::vector<sql_connection*> closing;
    for (auto& [name, entry] : databases_) {
        if (only && name != *only) continue;
        if (!entry.loaded) continue;
        // Lowered before the closing is queued, so new statements are refused at once while those
        // already queued still run.
        entry.loaded = false;
        closing.push_back(entry.connection.get());
    }
    if (only && closing.empty()) {
        return respond(reply::of_error(error::bad_request("Database is not loaded: " + *only, where)));
    }
    // With nothing to close no callback would ever run, so the answer has to be given here.
    if (closing.empty()) return respond(reply::of_json(true));
    // Answer once every connection has finished what was queued before and closed.
    auto remaining = std::make_shared<std::atomic<std::size_t>>(closing.size());
    // Shared because each connection's callback needs it and any of them may finish last.
    auto shared_respond = std::make_shared<respond_fn>(std::move(respond));
    for (auto* connection : closing) {
        connection->submit_close([remaining, shared_respond] {
            // fetch_sub returns the value before the subtraction: with two connections the first
            // to finish sees 2 and stays silent, the second sees 1 and answers. The counter holds
            // the full number before the first submit, so a quick close cannot answer early.
            if (remaining->fetch_sub(1) == 1) (*shared_respond)(reply::of_json(true));
        });
    }
}

}  // namespace ridgeward::shell
