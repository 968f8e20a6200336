#include "shell/services/sql_service.hpp"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "service_harness.hpp"

using namespace ridgeward;
using shell::json;
using test::body_json;
using test::call_json;

namespace {

const std::string db = "sqlite:ridgeward.db";

// How the scheduler sees a thread of this process: its state letter ('S'
// while it waits) and how often it has been switched out. A thread that
// waits and is never woken keeps both, however long and however busy the
// machine; one woken even once has a higher count, or is still runnable.
struct thread_view {
    char state = '?';
    long switches = 0;
    bool operator==(const thread_view&) const = default;
};

using thread_views = std::map<pid_t, thread_view>;

// The threads of this process other than this one and those in `known`.
thread_views other_threads(const thread_views& known = {}) {
    thread_views threads;
    const pid_t self = static_cast<pid_t>(syscall(SYS_gettid));
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        const pid_t tid = std::stoi(entry.path().filename().string());
        if (tid == self || known.contains(tid)) continue;
        thread_view view;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The state follows the name, which is in parentheses and may hold blanks.
        if (auto close = line.rfind(')'); close != std::string::npos && close + 2 < line.size())
            view.state = line[close + 2];
        std::ifstream status(entry.path() / "status");
        for (std::string field; std::getline(status, field);) {
            for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"}) {
                if (field.rfind(key, 0) == 0) view.switches += std::stol(field.substr(std::strlen(key)));
            }
        }
        threads[tid] = view;
    }
    return threads;
}

// Waits (with a deadline for a busy machine) until the threads started since
// `known` all wait, and answers how they are then.
thread_views new_threads_once_asleep(const thread_views& known) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        auto threads = other_threads(known);
        bool asleep = !threads.empty();
        for (const auto& [tid, view] : threads) asleep = asleep && view.state == 'S';
        if (asleep || std::chrono::steady_clock::now() > deadline) return threads;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

struct sql_fixture : ::testing::Test {
    test::temp_home home;
    shell::command_router router;
    std::unique_ptr<shell::sql_service> sql;

    void start(shell::sql_limits limits = {}) {
        sql = std::make_unique<shell::sql_service>(home.paths, limits);
        sql->register_commands(router);
    }
    void SetUp() override { start(); }
    // A new service (with new commands) in place of the fixture's.
    void restart(shell::sql_limits limits) {
        sql.reset();
        router = shell::command_router();
        start(limits);
    }

    shell::reply exec(const std::string& query, json values = json::array()) {
        return call_json(router, "plugin:sql|execute", {{"db", db}, {"query", query}, {"values", values}});
    }
    json select(const std::string& query, json values = json::array()) {
        auto answer = call_json(router, "plugin:sql|select", {{"db", db}, {"query", query}, {"values", values}});
        EXPECT_EQ(answer.status, 200) << answer.body;
        return answer.status == 200 ? body_json(answer) : json();
    }
    void load() {
        auto answer = call_json(router, "plugin:sql|load", {{"db", db}});
        ASSERT_EQ(answer.status, 200) << answer.body;
        ASSERT_EQ(body_json(answer), db);
    }
    void close_all() { ASSERT_EQ(call_json(router, "plugin:sql|close", json::object()).status, 200); }
    // Sends a command without waiting for its answer.
    std::future<shell::reply> send(const std::string& command, const std::string& query) {
        auto promise = std::make_shared<std::promise<shell::reply>>();
        auto future = promise->get_future();
        router.dispatch(
            shell::request{command, json{{"db", db}, {"query", query}, {"values", json::array()}}.dump(), {}},
            [promise](shell::reply r) { promise->set_value(std::move(r)); });
        return future;
    }
};

// Processor time (user and system, in clock ticks) a thread of this process has used.
long cpu_ticks(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    // After the name: state, then ten fields before utime and stime.
    for (int index = 0; index < 13 && fields >> field; ++index) {
        if (index >= 11) ticks += std::stol(field);
    }
    return ticks;
}

// The rows of a query on a connection of the test's own, outside the
// service (which refuses the pragmas that list what SQLite knows).
std::vector<std::vector<std::string>> own_rows(const char* query) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* own = nullptr;
    sqlite3_open(":memory:", &own);
    sqlite3_exec(
        own, query,
        [](void* out, int count, char** values, char**) {
            auto& row = static_cast<std::vector<std::vector<std::string>>*>(out)->emplace_back();
            for (int i = 0; i < count; ++i) row.emplace_back(values[i] ? values[i] : "");
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(own);
    return rows;
}

const std::string endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c";

TEST_F(sql_fixture, LoadCreatesAPrivateFolderAndRefusesNamesThatLeaveIt) {
    load();
    struct stat info {};
    ASSERT_EQ(stat(home.paths.app_data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700);
    EXPECT_TRUE(std::filesystem::exists(home.paths.app_data / "ridgeward.db"));

    for (const char* bad : {"ridgeward.db", "sqlite:", "sqlite:../x.db", "sqlite:a/b.db", "sqlite:/tmp/x.db",
                            "sqlite:..", "sqlite:a\\b.db"}) {
        auto answer = call_json(router, "plugin:sql|load", {{"db", bad}});
        EXPECT_EQ(answer.status, 400) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(home.paths.app_data.parent_path() / "x.db"));
}

TEST_F(sql_fixture, TransactionSpansSeparateExecuteCalls) {
    load();
    ASSERT_EQ(exec("CREATE TABLE t (id TEXT PRIMARY KEY, n INTEGER)").status, 200);
    struct {
        const char* end;
        std::size_t rows_after;
    } cases[] = {{"ROLLBACK", 0}, {"COMMIT", 2}};
    for (const auto& c : cases) {
        exec("DELETE FROM t");
        ASSERT_EQ(exec("BEGIN IMMEDIATE").status, 200);
        ASSERT_EQ(exec("INSERT INTO t VALUES ($1, $2)", {"a", 1}).status, 200);
        ASSERT_EQ(exec("INSERT INTO t VALUES ($1, $2)", {"b", 2}).status, 200);
        ASSERT_EQ(exec(c.end).status, 200);
        EXPECT_EQ(select("SELECT * FROM t").size(), c.rows_after) << c.end;
    }
}

TEST_F(sql_fixture, CommandsSentWithoutWaitingRunInArrivalOrder) {
    load();
    exec("CREATE TABLE log (seq INTEGER)");
    // All fifty are queued before the first answer is awaited.
    std::vector<std::future<shell::reply>> answers;
    for (int i = 0; i < 50; ++i) {
        auto promise = std::make_shared<std::promise<shell::reply>>();
        answers.push_back(promise->get_future());
        router.dispatch(
            shell::request{"plugin:sql|execute",
                           json{{"db", db}, {"query", "INSERT INTO log VALUES ($1)"}, {"values", {i}}}.dump(),
                           {}},
            [promise](shell::reply r) { promise->set_value(std::move(r)); });
    }
    for (auto& answer : answers) ASSERT_EQ(answer.get().status, 200);
    auto rows = select("SELECT seq FROM log ORDER BY rowid");
    ASSERT_EQ(rows.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)]["seq"], i);
}

TEST_F(sql_fixture, ForeignKeysCascadeAfterCloseAndReload) {
    load();
    exec("CREATE TABLE p (id TEXT PRIMARY KEY)");
    exec("CREATE TABLE c (id TEXT PRIMARY KEY, p TEXT REFERENCES p(id) ON DELETE CASCADE)");
    exec("INSERT INTO p VALUES ($1)", {"p1"});
    exec("INSERT INTO c VALUES ($1, $2)", {"c1", "p1"});
    close_all();
    // No journal or other side file survives a close.
    for (const auto& entry : std::filesystem::directory_iterator(home.paths.app_data)) {
        EXPECT_EQ(entry.path().filename(), "ridgeward.db");
    }
    EXPECT_EQ(exec("SELECT 1").status, 400) << "closed database answers until loaded again";

    load();
    auto orphan = exec("INSERT INTO c VALUES ($1, $2)", {"c2", "missing"});
    EXPECT_EQ(orphan.status, 500);
    EXPECT_NE(orphan.body.find("FOREIGN KEY constraint failed"), std::string::npos) << orphan.body;
    exec("DELETE FROM p WHERE id = $1", {"p1"});
    EXPECT_EQ(select("SELECT count(*) AS n FROM c")[0]["n"], 0);
}

TEST_F(sql_fixture, LoadRollsBackATransactionLeftOpenByAnEarlierPage) {
    load();
    exec("CREATE TABLE t (n INTEGER)");
    exec("BEGIN IMMEDIATE");
    exec("INSERT INTO t VALUES (1)");
    load();  // the page was reloaded mid-transaction
    EXPECT_EQ(select("SELECT count(*) AS n FROM t")[0]["n"], 0);
    EXPECT_EQ(exec("BEGIN IMMEDIATE").status, 200) << "no transaction is still open";
    exec("COMMIT");
}

TEST_F(sql_fixture, ErrorsCarrySqliteTextButNeverTheBoundValues) {
    load();
    exec("CREATE TABLE t (id TEXT PRIMARY KEY)");
    exec("INSERT INTO t VALUES ($1)", {"secret-value-42"});
    auto dup = exec("INSERT INTO t VALUES ($1)", {"secret-value-42"});
    EXPECT_EQ(dup.status, 500);
    EXPECT_NE(dup.body.find("UNIQUE constraint failed: t.id"), std::string::npos) << dup.body;
    EXPECT_EQ(dup.body.find("secret-value-42"), std::string::npos);

    // Several statements in one text are refused before any of them runs.
    auto twice = exec("INSERT INTO t VALUES ('x'); DROP TABLE t");
    EXPECT_EQ(twice.status, 400);
    EXPECT_EQ(select("SELECT count(*) AS n FROM t")[0]["n"], 1);
    EXPECT_EQ(exec("INSERT INTO t VALUES ('y'); -- trailing comment\n").status, 200);
}

// Guards against a locked database reading like a damaged file: the page
// offers to move only a damaged one aside.
TEST_F(sql_fixture, FailuresNameSqlitesResultCode) {
    shell::command_router fresh;
    router = std::move(fresh);
    start({.busy_timeout_ms = 20});
    const auto file = home.paths.app_data / "ridgeward.db";
    sqlite3* other = nullptr;
    struct {
        const char* what;
        std::function<void()> before_load;
        std::vector<std::string> statements;  // the last one fails
        std::string body;
    } cases[] = {
        {"a file that is not a database",
         [&] { std::ofstream(file) << std::string(4096, 'x'); },
         {"SELECT count(*) FROM sqlite_master"},
         "file is not a database (SQLITE_NOTADB)"},
        {"another program's write lock",
         [&] {
             ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         {"BEGIN IMMEDIATE"},
         "database is locked (SQLITE_BUSY)"},
        {"a statement that breaks a constraint",
         [] {},
         {"CREATE TABLE t (n INTEGER PRIMARY KEY)", "INSERT INTO t VALUES (1)", "INSERT INTO t VALUES (1)"},
         "UNIQUE constraint failed: t.n (SQLITE_CONSTRAINT)"},
    };
    for (const auto& c : cases) {
        close_all();
        std::filesystem::create_directories(home.paths.app_data);
        std::filesystem::remove(file);
        c.before_load();
        load();
        for (std::size_t i = 0; i + 1 < c.statements.size(); ++i) ASSERT_EQ(exec(c.statements[i]).status, 200);
        auto answer = exec(c.statements.back());
        EXPECT_NE(answer.status, 200) << c.what;
        EXPECT_EQ(answer.body, c.body) << c.what;
        if (other) sqlite3_close(std::exchange(other, nullptr));
    }
}

TEST_F(sql_fixture, ExecuteAnswersRowsAffectedAndLastInsertId) {
    load();
    exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
    exec("INSERT INTO t (v) VALUES ('a'), ('b')");
    auto answer = body_json(exec("UPDATE t SET v = $2 WHERE id = $1", {2, "z"}));
    EXPECT_EQ(answer["rowsAffected"], 1);
    EXPECT_EQ(answer["lastInsertId"], 2);
    EXPECT_EQ(select("SELECT v FROM t WHERE id = 2")[0]["v"], "z") << "$2 binds the second value";
}

// The answer's exact text for each stored type, as the page has always read it.
TEST_F(sql_fixture, SelectAnswersEachStoredTypeInItsJsonText) {
    load();
    struct text_case {
        const char* query;
        const char* body;
    } cases[] = {
        {"SELECT 1 AS a WHERE 0", "[]"},
        {"SELECT 1 AS a UNION ALL SELECT 2", R"([{"a":1},{"a":2}])"},
        {"SELECT 0 AS z, -9223372036854775807 - 1 AS lo, 9223372036854775807 AS hi",
         R"([{"z":0,"lo":-9223372036854775808,"hi":9223372036854775807}])"},
        {"SELECT 1000.5 AS a, 3.0 AS b, 0.1 AS c, 1e300 AS d, 1e-7 AS e, 1e15 AS f, -2.5e-300 AS g",
         R"([{"a":1000.5,"b":3.0,"c":0.1,"d":1e+300,"e":1e-07,"f":1e+15,"g":-2.5e-300}])"},
        {"SELECT 9e999 AS inf, -9e999 AS neg", R"([{"inf":null,"neg":null}])"},
        {"SELECT NULL AS n, X'00FF10' AS b, X'' AS empty", R"([{"n":null,"b":[0,255,16],"empty":[]}])"},
        {"SELECT 'plain text' AS t, 'say \"hi\" \\ ok' AS q, char(9, 1, 127) AS c, 'é€😀' AS u",
         "[{\"t\":\"plain text\",\"q\":\"say \\\"hi\\\" \\\\ ok\",\"c\":\"\\t\\u0001\x7f\",\"u\":\"é€😀\"}]"},
        {"SELECT CAST(X'61FF62' AS TEXT) AS bad", "[{\"bad\":\"a\uFFFDb\"}]"},
        {"SELECT 1 AS a, 2 AS b, 3 AS a", R"([{"a":3,"b":2}])"},
        {"SELECT 1 AS \"q\"\"t\", 2 AS \"é\"", R"([{"q\"t":1,"é":2}])"},
    };
    for (const auto& c : cases) {
        auto answer =
            call_json(router, "plugin:sql|select", {{"db", db}, {"query", c.query}, {"values", json::array()}});
        EXPECT_EQ(answer.status, 200) << c.query << ": " << answer.body;
        EXPECT_EQ(answer.body, c.body) << c.query;
    }
}

// Guards against statements that change nothing reporting the previous insert's count.
TEST_F(sql_fixture, RowsAffectedIsZeroForStatementsThatChangeNoRows) {
    load();
    exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
    exec("INSERT INTO t (v) VALUES ('a'), ('b'), ('c')");
    struct {
        const char* query;
        int rows;
    } cases[] = {
        {"BEGIN", 0},
        {"INSERT INTO t (v) VALUES ('d'), ('e')", 2},
        {"CREATE TABLE u (n INTEGER)", 0},
        {"CREATE INDEX t_v ON t (v)", 0},
        {"COMMIT", 0},
        {"UPDATE t SET v = 'z' WHERE id > 3", 2},
        {"PRAGMA foreign_keys = ON", 0},
        {"SELECT 1", 0},
        {"DELETE FROM t WHERE id = 99", 0},
        {"DROP TABLE u", 0},
    };
    for (const auto& c : cases) {
        auto answer = exec(c.query);
        ASSERT_EQ(answer.status, 200) << c.query << ": " << answer.body;
        EXPECT_EQ(body_json(answer)["rowsAffected"], c.rows) << c.query;
    }
}

// Guards against SQL opening, creating or copying database files outside the app folder.
TEST_F(sql_fixture, RefusesStatementsThatReachOtherDatabaseFiles) {
    load();
    exec("CREATE TABLE t (n INTEGER)");
    auto outside = home.root / "outside.db";
    const std::string quoted = "'" + outside.string() + "'";
    const std::string queries[] = {"ATTACH " + quoted + " AS other", "ATTACH ':memory:' AS scratch", "DETACH other",
                                   "VACUUM INTO " + quoted};
    for (const auto& query : queries) {
        auto answer = exec(query);
        EXPECT_EQ(answer.status, 403) << query << ": " << answer.body;
        EXPECT_EQ(answer.body, "ATTACH, DETACH and VACUUM INTO are refused: the database may not reach other files")
            << query;
    }
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ(exec("INSERT INTO t VALUES (1)").status, 200) << "the connection still works";
}

// Guards against SQL text reading or planting code addresses (fts3_tokenizer
// leaked a live pointer and made the host jump to a planted one), loading
// code, or reaching the extension modules and the build's own description.
TEST_F(sql_fixture, RefusesFunctionsAndModulesThatReachOutsideTheData) {
    load();
    exec("CREATE TABLE t (n INTEGER)");
    exec("CREATE VIEW pointer_view AS SELECT fts3_tokenizer('simple') AS p");
    exec("CREATE TRIGGER pointer_trigger AFTER INSERT ON t BEGIN SELECT fts3_tokenizer('simple'); END");
    auto refused = [](const char* name) {
        return std::string("The SQL function ") + name + " is refused: it reaches outside the data";
    };
    const std::string no_virtual_tables = "Virtual tables are refused: the database holds plain tables only";
    struct {
        const char* query;
        int status;
        std::string body;
    } cases[] = {
        {"SELECT hex(fts3_tokenizer('simple')) AS p", 403, refused("fts3_tokenizer")},
        {"SELECT fts3_tokenizer('evil', x'4141414141414141')", 403, refused("fts3_tokenizer")},
        {"SELECT FTS3_Tokenizer('simple')", 403, refused("fts3_tokenizer")},
        {"INSERT INTO t VALUES (1)", 403, refused("fts3_tokenizer")},
        // Schema code may call only functions SQLite marks harmless.
        {"SELECT p FROM pointer_view", 400, "unsafe use of fts3_tokenizer() (SQLITE_ERROR)"},
        {"CREATE VIRTUAL TABLE v USING fts3(a, tokenize=evil)", 403, no_virtual_tables},
        {"CREATE VIRTUAL TABLE v USING fts5(a)", 403, no_virtual_tables},
        {"CREATE VIRTUAL TABLE r USING rtree(id, x0, x1)", 403, no_virtual_tables},
        {"SELECT rtreenode(2, x'000100000000000000010000000000000000')", 403, refused("rtreenode")},
        {"SELECT load_extension('/tmp/evil.so')", 403, refused("load_extension")},
        {"SELECT sqlite_version()", 403, refused("sqlite_version")},
        {"SELECT sqlite_compileoption_get(0)", 403, refused("sqlite_compileoption_get")},
        {"SELECT sqlite_log(1, 'note')", 403, refused("sqlite_log")},
        {"SELECT 1 AS ok; SELECT fts3_tokenizer('simple')", 400, "The query must hold exactly one SQL statement"},
        {"SELECT 1 FROM no_such_table", 400, "no such table: no_such_table (SQLITE_ERROR)"},  // no refusal left over
    };
    for (const auto& c : cases) {
        auto answer = exec(c.query);
        EXPECT_EQ(answer.status, c.status) << c.query << ": " << answer.body;
        EXPECT_EQ(answer.body, c.body) << c.query;
    }
    exec("DROP TRIGGER pointer_trigger");
    EXPECT_EQ(exec("INSERT INTO t VALUES (1)").status, 200) << "the connection still works";
}

// Keeps the refused list whole: a SQLite update that registers another
// extension function fails here until the function is judged.
TEST_F(sql_fixture, EveryFunctionAnExtensionRegistersIsRefused) {
    load();
    auto extension_functions = own_rows("SELECT name, narg FROM pragma_function_list WHERE builtin = 0");
    ASSERT_FALSE(extension_functions.empty()) << "this SQLite registers FTS and R*Tree functions";
    for (const auto& row : extension_functions) {
        const auto& name = row[0];
        // As many arguments as the function takes, so none is turned down for its count.
        std::string arguments;
        int count = std::stoi(row[1]) < 0 ? 1 : std::stoi(row[1]);  // -1: any number
        for (int i = 0; i < count; ++i) arguments += i == 0 ? "1" : ", 1";
        auto answer = exec("SELECT " + name + "(" + arguments + ")");
        EXPECT_EQ(answer.status, 403) << name << ": " << answer.body;
    }
}

// Guards against statements that corrupt the file or run schema code, and
// shows the settings the page's own statements rely on still hold.
TEST_F(sql_fixture, DefensiveSettingsLeaveThePagesStatementsWorking) {
    load();
    exec("CREATE TABLE t (id TEXT PRIMARY KEY, v TEXT, amount REAL)");
    auto schema_write = exec("UPDATE sqlite_schema SET sql = 'CREATE TABLE t (x)' WHERE name = 't'");
    EXPECT_NE(schema_write.status, 200) << schema_write.body;

    // The shapes of the page's statements: table-valued JSON and pragma
    // functions, JSON building and extraction, typeof, dates, ADD COLUMN.
    struct {
        const char* query;
        json values;
    } page_statements[] = {
        {"INSERT INTO t VALUES ($1, $2, $3), ($4, $5, $6)", {"a", "x", 1.5, "b", "y", 2}},
        {"UPDATE t SET v = r.value ->> 1 FROM json_each($1) AS r WHERE t.rowid = r.value ->> 0",
         {R"([[1, "changed"]])"}},
        {"SELECT m.name AS tbl, p.name AS col FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
         "WHERE m.type = 'table' ORDER BY m.name, p.cid",
         json::array()},
        {"SELECT CASE WHEN max(typeof(v) IN ('real', 'blob')) THEN NULL ELSE json_group_array(json_array(id, v)) "
         "END AS rows, count(*) AS count FROM t",
         json::array()},
        {"SELECT 't' AS tbl, json_array(count(v), count(amount)) AS counts FROM t", json::array()},
        {"CREATE TABLE m (key TEXT PRIMARY KEY, value TEXT, updated_at TEXT)", json::array()},
        {"INSERT OR REPLACE INTO m (key, value, updated_at) VALUES ('k', 'completed', datetime('now'))", json::array()},
        {"ALTER TABLE t ADD COLUMN notes TEXT", json::array()},
    };
    for (const auto& c : page_statements) {
        auto answer = exec(c.query, c.values);
        EXPECT_EQ(answer.status, 200) << c.query << ": " << answer.body;
    }
    EXPECT_EQ(select("SELECT v FROM t WHERE id = 'a'")[0]["v"], "changed");
}

TEST_F(sql_fixture, IdleConnectionClosesAndReopensButNotInsideATransaction) {
    shell::command_router fresh;
    router = std::move(fresh);
    start({.idle_timeout = std::chrono::milliseconds(150)});
    const auto before = other_threads();
    load();
    // A TEMP table lives only as long as its connection.
    exec("CREATE TEMP TABLE scratch (n INTEGER)");
    exec("BEGIN");
    // Guards against the connection thread waking (and spinning) while the
    // transaction idles past the timeout: asleep once BEGIN is done, it is
    // never woken until the next command.
    auto asleep = new_threads_once_asleep(before);
    ASSERT_EQ(asleep.size(), 1u) << "the database has one thread of its own";
    ASSERT_EQ(asleep.begin()->second.state, 'S') << "the connection's thread went to sleep after BEGIN";
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // well past the idle timeout
    EXPECT_EQ(other_threads(before), asleep) << "the connection's thread woke while the transaction was open";
    EXPECT_EQ(exec("INSERT INTO scratch VALUES (1)").status, 200) << "open transaction kept the connection";
    exec("COMMIT");
    // The idle close runs on its own thread, late on a busy machine: look
    // again after each idle spell (every look is activity and restarts it).
    shell::reply gone;
    for (int look = 0; look < 100; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        gone = exec("INSERT INTO scratch VALUES (2)");
        if (gone.status != 200) break;
    }
    EXPECT_EQ(gone.status, 400);
    EXPECT_NE(gone.body.find("no such table"), std::string::npos) << gone.body;
}

// Guards against one endless statement holding the database for good: the
// next statement got no answer at all.
TEST_F(sql_fixture, AStatementPastItsBudgetStopsAndTheNextOneAnswers) {
    restart({.statement_budget = std::chrono::milliseconds(300)});
    load();
    exec("CREATE TABLE t (n INTEGER)");
    exec("INSERT INTO t VALUES (1)");
    const std::string stopped = "The statement was stopped: it ran longer than the limit of 300 ms";
    struct {
        const char* command;
        std::string query;
    } cases[] = {
        {"plugin:sql|select", endless},
        {"plugin:sql|execute", endless},
        {"plugin:sql|execute",
         "INSERT INTO t WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c"},
    };
    for (const auto& c : cases) {
        auto answer = call_json(router, c.command, {{"db", db}, {"query", c.query}, {"values", json::array()}});
        EXPECT_EQ(answer.status, 500) << c.query << ": " << answer.body;
        EXPECT_EQ(answer.body, stopped) << c.query;
        EXPECT_EQ(select("SELECT 1 AS ok"), json::parse(R"([{"ok":1}])")) << "after " << c.query;
    }
    EXPECT_EQ(select("SELECT n FROM t"), json::parse(R"([{"n":1}])")) << "the stopped insert left nothing behind";
}

// Guards against the program's end waiting for good on a statement that
// never ends (the connection's thread was joined while it ran).
TEST_F(sql_fixture, ClosingTheProgramStopsARunningStatement) {
    struct {
        const char* how;
        std::function<void(std::unique_ptr<shell::sql_service>&)> close;
    } cases[] = {
        {"interrupt", [](auto& service) { service->interrupt(); }},
        {"destroy", [](auto& service) { service.reset(); }},
    };
    for (auto& c : cases) {
        restart({.statement_budget = std::chrono::hours(1)});
        const auto before = other_threads();
        load();
        auto answer = send("plugin:sql|select", endless);
        // Running: its thread has spent a while on it.
        auto threads = other_threads(before);
        ASSERT_EQ(threads.size(), 1u) << c.how;
        const pid_t tid = threads.begin()->first;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (cpu_ticks(tid) < 5 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(cpu_ticks(tid), 5) << c.how << ": the statement never ran";

        // Closed on a thread of its own, so a close that hangs fails the test
        // instead of hanging it.
        auto closed = std::make_shared<std::promise<void>>();
        auto* service = new std::unique_ptr<shell::sql_service>(std::move(sql));
        std::thread([&close = c.close, service, closed] {
            close(*service);
            closed->set_value();
        }).detach();
        ASSERT_EQ(closed->get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready) << c.how;
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(60)), std::future_status::ready) << c.how;
        auto reply = answer.get();
        EXPECT_EQ(reply.status, 500) << c.how;
        EXPECT_EQ(reply.body, "The statement was stopped: the program is closing") << c.how;
        sql = std::move(*service);
        delete service;
    }
}

// Guards against answers that no bridge could carry being built whole:
// zeroblob(100000000) took the host to 408 MB, a 300 MB printf to 1.2 GB.
TEST_F(sql_fixture, TextsBlobsAndAnswersPastTheLimitAreRefusedWhileTheyAreBuilt) {
    struct answer_case {
        std::string query;
        int status;
        std::string body_start;
    };
    auto refused_value = [](std::size_t limit) {
        return "A text or blob would be larger than the limit of " + std::to_string(limit) + " bytes";
    };
    auto refused_answer = [](std::size_t limit) {
        return "The answer is larger than the limit of " + std::to_string(limit) + " bytes";
    };
    const std::size_t small = 1U << 20;
    struct {
        std::size_t limit;
        std::vector<answer_case> cases;
    } runs[] = {
        {shell::max_command_body,
         {
             {"SELECT zeroblob(100000000) AS b", 500, refused_value(shell::max_command_body)},
             // SQLite's printf stops where the value would pass the limit and gives NULL.
             {"SELECT printf('%.*c', 300000000, 'x') AS t", 200, R"([{"t":null}])"},
             {"SELECT length(printf('%.*c', 1000000, 'x')) AS n", 200, R"([{"n":1000000}])"},
         }},
        {small,
         {
             {"SELECT zeroblob(2000000) AS b", 500, refused_value(small)},
             // Each under the value limit, each answer above the answer limit:
             // a blob (a byte takes two to four characters), a text of control
             // characters (six each, escaped), many small rows.
             {"SELECT zeroblob(600000) AS b", 500, refused_answer(small)},
             {"SELECT printf('%.*c', 200000, char(1)) AS t", 500, refused_answer(small)},
             {"SELECT printf('%.*c', 600000, 'x') AS t, printf('%.*c', 600000, 'y') AS u", 500, refused_answer(small)},
             {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 200000) SELECT x FROM c", 500,
              refused_answer(small)},
             {"SELECT zeroblob(300000) AS b", 200, R"([{"b":[0,0,0)"},
             {"SELECT printf('%.*c', 100000, 'é') AS t", 200, R"([{"t":"éé)"},
         }},
    };
    for (const auto& run : runs) {
        restart({.max_answer_bytes = run.limit});
        load();
        for (const auto& c : run.cases) {
            auto answer =
                call_json(router, "plugin:sql|select", {{"db", db}, {"query", c.query}, {"values", json::array()}});
            EXPECT_EQ(answer.status, c.status) << c.query << ": " << answer.body.substr(0, 200);
            EXPECT_TRUE(answer.body.starts_with(c.body_start)) << c.query << ": " << answer.body.substr(0, 200);
            EXPECT_LE(answer.body.size(), run.limit) << c.query;
            EXPECT_EQ(select("SELECT 1 AS ok"), json::parse(R"([{"ok":1}])")) << "after " << c.query;
        }
    }
}

// Guards against page SQL weakening its own connection or the whole process
// (hard_heap_limit = 1 left every database "out of memory" until a restart):
// only the pragmas the page runs are allowed, tried against every pragma
// this SQLite knows.
TEST_F(sql_fixture, EveryPragmaButThoseThePageRunsIsRefused) {
    load();
    exec("CREATE TABLE p (id TEXT PRIMARY KEY)");
    exec("CREATE TABLE c (id TEXT PRIMARY KEY, p TEXT REFERENCES p(id))");
    std::vector<std::string> names;
    for (auto& row : own_rows("PRAGMA pragma_list")) names.push_back(row[0]);
    ASSERT_GT(names.size(), 50u);
    const auto heap_limits = std::pair{sqlite3_hard_heap_limit64(-1), sqlite3_soft_heap_limit64(-1)};

    const std::set<std::string> allowed = {"foreign_keys", "table_info"};
    for (const auto& name : names) {
        if (allowed.contains(name)) continue;
        const std::string refusal = "PRAGMA " + name + " is refused: only foreign_keys = ON and table_info are allowed";
        for (const auto& query : {"PRAGMA " + name, "PRAGMA main." + name + " = 1", "SELECT * FROM pragma_" + name}) {
            auto answer = exec(query);
            // Only pragmas that answer rows have a table-valued form.
            if (query.starts_with("SELECT") && answer.body == "no such table: pragma_" + name + " (SQLITE_ERROR)")
                continue;
            EXPECT_EQ(answer.status, 403) << query << ": " << answer.body;
            EXPECT_EQ(answer.body, refusal) << query;
        }
    }
    for (const char* upper : {"PRAGMA HARD_HEAP_LIMIT = 1", "PRAGMA Synchronous = OFF"}) {
        EXPECT_EQ(exec(upper).status, 403) << upper;
    }
    EXPECT_EQ(std::pair(sqlite3_hard_heap_limit64(-1), sqlite3_soft_heap_limit64(-1)), heap_limits);

    struct {
        const char* query;
        int status;
    } page_pragmas[] = {
        {"PRAGMA foreign_keys = ON", 200},
        {"PRAGMA foreign_keys = 'on'", 200},
        {"PRAGMA foreign_keys", 200},
        {"PRAGMA table_info(c)", 200},
        {"SELECT name FROM pragma_table_info('c')", 200},
        {"PRAGMA foreign_keys = OFF", 403},
        {"PRAGMA foreign_keys = 0", 403},
    };
    for (const auto& c : page_pragmas) EXPECT_EQ(exec(c.query).status, c.status) << c.query;
    EXPECT_EQ(select("SELECT name FROM pragma_table_info('c')"), json::parse(R"([{"name":"id"},{"name":"p"}])"));
    EXPECT_EQ(select("PRAGMA foreign_keys"), json::parse(R"([{"foreign_keys":1}])"));
    auto orphan = exec("INSERT INTO c VALUES ('c1', 'missing')");
    EXPECT_NE(orphan.body.find("FOREIGN KEY constraint failed"), std::string::npos) << orphan.body;
}

}  // namespace
