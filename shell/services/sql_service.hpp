#pragma once
// "plugin:sql|load", "execute", "select", "select_packed" (the rows as
// bytes, sql_packed_rows.hpp) and "close": SQLite databases in the
// per-user application folder, one connection (and thread) per database
// name. The connection's thread runs each database's commands in arrival
// order and answers from there.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "shell/core/service.hpp"
#include "sql_connection.hpp"

namespace ridgeward::shell {

// What a statement answers: what it changed, its rows as JSON, or its rows packed.
enum class answer_form { changes, json_rows, packed_rows };

class sql_service : public service {
public:
    explicit sql_service(const app_paths& paths, sql_limits limits = {});
    ~sql_service() override;
    sql_service(const sql_service&) = delete;
    sql_service& operator=(const sql_service&) = delete;

    [[nodiscard]] std::string_view name() const override { return "sql"; }
    void register_commands(command_router& router) override;
    // Stops every running statement and each one that starts from now on.
    void interrupt() override;

private:
    struct database {
        std::unique_ptr<sql_connection> connection;
        bool loaded = false;
    };

    void load(const json& args, respond_fn respond);
    void run(const json& args, answer_form form, respond_fn respond);
    void close(const json& args, respond_fn respond);

    const app_paths& paths_;
    const sql_limits limits_;
    // Guards the table and orders each submission with closes and loads.
    std::mutex mutex_;
    std::map<std::string, database> databases_;
};

}  // namespace ridgeward::shell
