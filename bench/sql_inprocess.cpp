// The in-process baseline for sql_bridge.bench.mjs: the same statements run
// directly on SQLite (one prepared statement, each INSERT its own implicit
// transaction, default rollback journal, foreign keys on), timed here.
// Prints JSON: {"insertMs": ..., "selectMs": ..., "rows": ...}.
//
//   sql_inprocess DATABASE_FILE ROWS

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void check(int rc, sqlite3* db, const char* doing) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    std::fprintf(stderr, "%s: %s\n", doing, sqlite3_errmsg(db));
    std::exit(1);
}

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATABASE_FILE ROWS\n", argv[0]);
        return 2;
    }
    const int rows = std::atoi(argv[2]);
    sqlite3* db = nullptr;
    check(sqlite3_open(argv[1], &db), db, "open");
    sqlite3_busy_timeout(db, 5000);
    check(sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), db, "pragma");
    check(sqlite3_exec(db, "CREATE TABLE bench (id TEXT PRIMARY KEY, name TEXT, amount REAL, n INTEGER)", nullptr,
                       nullptr, nullptr),
          db, "create");

    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO bench (id, name, amount, n) VALUES ($1, $2, $3, $4)", -1, &insert,
                             nullptr),
          db, "prepare");
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rows; ++i) {
        std::string id = "row-" + std::to_string(i);
        std::string name = "Holding " + std::to_string(i);
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, 1000.5 + i);
        sqlite3_bind_int64(insert, 4, i);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    double insert_ms = since(start);
    sqlite3_finalize(insert);

    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT * FROM bench ORDER BY n", -1, &select, nullptr), db, "prepare");
    start = std::chrono::steady_clock::now();
    int seen = 0;
    // Read every column as the service does, so the comparison is like for like.
    while (sqlite3_step(select) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(select); ++column) {
            if (sqlite3_column_type(select, column) == SQLITE_TEXT) sqlite3_column_text(select, column);
            else sqlite3_column_double(select, column);
        }
        ++seen;
    }
    double select_ms = since(start);
    sqlite3_finalize(select);
    sqlite3_close(db);
    std::printf("{\"insertMs\": %.3f, \"selectMs\": %.3f, \"rows\": %d}\n", insert_ms, select_ms, seen);
    return 0;
}
