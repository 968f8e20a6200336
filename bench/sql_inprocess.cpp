// The in-process floor of sql_bridge.bench.mjs: the same statements run
// directly on SQLite (default rollback journal, foreign keys on): ROWS rows
// filled by one statement, INSERTS more inserted one by one in one
// transaction, then SELECT of the first ROWS rows, each column read by its
// type, SELECTS times. Prints JSON:
// {"insertMs": ..., "selectMs": [...], "rows": ...}.
//
//   sql_inprocess DATABASE_FILE ROWS INSERTS SELECTS

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Ends the process on any code but these three, so main needs no error paths of its own. The
// message is the connection's latest error, so call this right after the SQLite call it judges.
void check(int rc, sqlite3* db, const char* doing) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    std::fprintf(stderr, "%s: %s\n", doing, sqlite3_errmsg(db));
    std::exit(1);
}

// Milliseconds since start, on a clock that changes to the system time do not move.
double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DATABASE_FILE ROWS INSERTS SELECTS\n", argv[0]);
        return 2;
    }
    const int rows = std::atoi(argv[2]);
    const int inserts = std::atoi(argv[3]);
    const int selects = std::atoi(argv[4]);
    sqlite3* db = nullptr;
    check(sqlite3_open(argv[1], &db), db, "open");
    // A lock held by another connection is waited for up to 5000 ms before SQLite reports busy.
    sqlite3_busy_timeout(db, 5000);
    check(sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), db, "pragma");
    // The file must not hold a table named bench yet, or the run ends here.
    check(sqlite3_exec(db, "CREATE TABLE bench (id TEXT PRIMARY KEY, name TEXT, amount REAL, n INTEGER)", nullptr,
                       nullptr, nullptr),
          db, "create");
    // c counts from 0 to rows - 1: with 3 rows it yields 0, 1 and 2, stored as row-0 to row-2.
    std::string fill =
        "INSERT INTO bench SELECT 'row-' || n, 'Holding ' || n, 1000.5 + n, n FROM (WITH RECURSIVE "
        "c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < " +
        std::to_string(rows - 1) + ") SELECT n FROM c)";
    check(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr), db, "fill");

    // Prepared once, before the clock starts, so the insert time holds no parsing of this
    // statement.
    sqlite3_stmt* insert = nullptr;
    check(
        sqlite3_prepare_v2(db, "INSERT INTO bench (id, name, amount, n) VALUES ($1, $2, $3, $4)", -1, &insert, nullptr),
        db, "prepare");
    auto start = std::chrono::steady_clock::now();
    // Without an open transaction each insert would commit on its own and pay for its own journal.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    // Numbering goes on where the fill stopped: 1000 rows and 10 inserts add row-1000 to row-1009,
    // so no primary key repeats.
    for (int i = rows; i < rows + inserts; ++i) {
        std::string id = "row-" + std::to_string(i);
        std::string name = "Holding " + std::to_string(i);
        // SQLITE_TRANSIENT makes SQLite copy the text, and -1 makes it measure up to the
        // terminating zero.
        sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, 1000.5 + i);
        sqlite3_bind_int64(insert, 4, i);
        check(sqlite3_step(insert), db, "insert");
        // A stepped statement must be reset before its parameters can be bound again in the next
        // pass.
        sqlite3_reset(insert);
    }
    // The commit counts towards the insert time, since that is where the transaction reaches the
    // file.
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    double insert_ms = since(start);
    sqlite3_finalize(insert);

    std::string select_ms;
    // The bound on n leaves out the rows added one by one. Only id has an index, so SQLite scans
    // the table and sorts.
    std::string query = "SELECT * FROM bench WHERE n < " + std::to_string(rows) + " ORDER BY n";
    int seen = 0;
    for (int round = 0; round < selects; ++round) {
        sqlite3_stmt* select = nullptr;
        // Each round times prepare, stepping and finalize together.
        start = std::chrono::steady_clock::now();
        check(sqlite3_prepare_v2(db, query.c_str(), -1, &select, nullptr), db, "prepare");
        // Starts again each round, so the printed count is that of the last round, not a sum.
        seen = 0;
        // Read every column as the service does, so the comparison is like for like.
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(select); ++column) {
                sqlite3_column_name(select, column);
                // The values are dropped; only the cost of fetching them matters. The REAL column
                // amount takes the default branch.
                switch (sqlite3_column_type(select, column)) {
                    case SQLITE_TEXT: sqlite3_column_text(select, column); break;
                    case SQLITE_INTEGER: sqlite3_column_int64(select, column); break;
                    default: sqlite3_column_double(select, column);
                }
            }
            ++seen;
        }
        // An unfinalized statement would make sqlite3_close refuse with a busy error.
        sqlite3_finalize(select);
        char figure[32];
        // Every round but the first puts a comma in front, which builds the inside of the JSON
        // array.
        std::snprintf(figure, sizeof figure, "%s%.3f", round ? ", " : "", since(start));
        select_ms += figure;
    }
    sqlite3_close(db);
    std::printf("{\"insertMs\": %.3f, \"selectMs\": [%s], \"rows\": %d}\n", insert_ms, select_ms.c_str(), seen);
    return 0;
}
