#pragma once
// The rows of one statement as bytes ("plugin:sql|select_packed"): what the
// JSON answer carries, without its text. A large read spends most of its
// time escaping, carrying and parsing JSON, and nearly all of that on
// Base64 texts; here such a text travels as its bytes.
//
// All numbers little-endian:
//   u32 column count, then per column: u32 byte length, its name in UTF-8
//   u32 row count, u32 byte length of the cells, the cells row by row
//   the texts: every TEXT cell's UTF-8, one after the other to the end
// Each cell is a tag byte and what it holds:
//   0 NULL (and a REAL that is not finite, as in the JSON answer)
//   1 INTEGER or REAL: f64 (an INTEGER as the nearest double, as JSON.parse reads it)
//   2 TEXT: u32 length in UTF-16 units of its part of the texts
//   3 TEXT of two Base64 runs joined by a colon ("A:B", each padded and in
//     the one form that encodes back to the same text, neither empty nor
//     over 65,535 bytes): u16 and u16 byte lengths, A's bytes, B's bytes
//   4 BLOB: u32 byte length, the bytes
// The texts are valid UTF-8: bytes that are not have been replaced as in
// the JSON answer, so one decode of the whole part reads every text, which
// the UTF-16 lengths then cut.

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace ridgeward::shell {

class rows_packed {
public:
    // The statement freshly prepared or reset; the answer may not grow past `max_bytes`.
    rows_packed(sqlite3_stmt* stmt, std::size_t max_bytes);
    // Appends the statement's current row; false once the answer would grow past its limit.
    [[nodiscard]] bool add_row(sqlite3_stmt* stmt);
    // The whole answer.
    [[nodiscard]] std::string take();

private:
    bool add_cell(sqlite3_stmt* stmt, int column);
    [[nodiscard]] bool within_limit(std::size_t more) const;

    std::string head_;
    std::string cells_;
    std::string texts_;
    std::uint32_t rows_ = 0;
    int columns_;
    std::size_t max_bytes_;
};

}  // namespace ridgeward::shell
