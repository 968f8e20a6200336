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

#include <nlohmann/json.hpp>

#include "shell/core/result.hpp"

namespace ridgeward::shell {

// Binds every parameter of a freshly reset statement. On error the statement
// is left with its bindings cleared.
status bind_values(sqlite3_stmt* stmt, const nlohmann::json& values);

// The current row as an object keyed by column name, in result-column order.
nlohmann::ordered_json read_row(sqlite3_stmt* stmt);

}  // namespace ridgeward::shell
