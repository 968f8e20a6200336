#pragma once
// JSON values in and out of SQLite statements.
//
// Binding: "$N" and "?NNN" take value N (SQLite numbers "$N" by first
// appearance, so the number is read from the name); a bare "?" takes the
// next value in sequence. The statement must use exactly as many values as
// are given. Strings bind as TEXT, integral numbers as INTEGER, other numbers
// as REAL, null as NULL, booleans as 1 or 0; objects and arrays are refused.
//
// Reading: each value by its stored type: TEXT as a string, INTEGER as an
// integer, REAL as a number (shortest text that reads back the same), NULL as
// null, BLOB as an array of byte values. A non-finite REAL (SQLite can hold
// infinities) reads as null, and TEXT that is not valid UTF-8 has its bad
// bytes replaced by U+FFFD, so an answer is always valid JSON.

#include <sqlite3.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/core/result.hpp"

namespace ridgeward::shell {

// Binds every parameter of a freshly reset statement. On error the statement
// is left with its bindings cleared.
status bind_values(sqlite3_stmt* stmt, const nlohmann::json& values);

// The rows of one statement as JSON text: an array of objects keyed by
// column name in result-column order (a repeated name keeps its first place
// and the last such column's value), the very bytes nlohmann's dump gives
// for them. Written straight from the columns, since building a JSON value
// per row first cost about as much as running the statement.
class rows_text {
public:
    // The statement freshly prepared or reset; its columns name the keys.
    // The text is written into `buffer`, which keeps its memory for the next
    // answer unless it has grown past `kept_buffer_bytes`, and may not grow
    // past `max_bytes`.
    rows_text(sqlite3_stmt* stmt, std::string& buffer, std::size_t max_bytes);
    // Appends the statement's current row; false, with the text cut short,
    // once the text would grow past its limit.
    [[nodiscard]] bool add_row(sqlite3_stmt* stmt);
    // The text so far, closed, as a string of its own.
    [[nodiscard]] std::string take();
    // Drops the text of an answer that will not be sent.
    void discard();

    static constexpr std::size_t kept_buffer_bytes = 16U << 20;

private:
    struct key {
        std::string column_name;
        std::string written;  // quoted and escaped, with the colon
        int column;
    };
    std::vector<key> keys_;
    std::string& text_;
    std::size_t max_bytes_;
};

}  // namespace ridgeward::shell
