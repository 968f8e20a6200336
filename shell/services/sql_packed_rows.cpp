/*
 * Walks a statement's rows and builds them into one binary answer, kept as three growing pieces:
 * head, cells and texts. The constructor writes the head from the column names, add_row turns the
 * current row into tagged cells with plain text gathered apart, and take joins the pieces, putting
 * the row count and the cells' length after the head. A text made of two strict Base64 runs is
 * stored as its decoded bytes, about three quarters of the size. Once add_row has returned false
 * the pieces may hold half a row, so take must not follow.
 */
#include "sql_packed_rows.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ridgeward::shell {

namespace {
static_assert(std::endian::native == std::endian::little, "the answer's numbers are written as they lie in memory");

enum cell_tag : char { null_cell = 0, number_cell = 1, text_cell = 2, base64_pair_cell = 3, blob_cell = 4 };

// A pair's lengths are written as 16-bit numbers, so a longer run would lose its high bits; such a
// cell stays ordinary text.
constexpr std::size_t max_pair_part = 0xFFFF;

// Writes exactly the bytes of the argument's type, so callers cast to the width the layout asks
// for; a bare size() would put down 8 bytes on a 64-bit build where the reader expects 4.
template <typename Number>
void append_raw(std::string& out, Number number) {
    char bytes[sizeof number];
    std::memcpy(bytes, &number, sizeof number);
    out.append(bytes, sizeof number);
}

// Its length in UTF-16 units when the text is UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF); -1 otherwise.
std::int64_t utf16_length(std::string_view text) {
    std::int64_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            ++at;
            ++units;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t point = 0;
        // 0xC0 and 0xC1 could only begin overlong forms and leads past 0xF4 would exceed U+10FFFF,
        // so they fail below together with stray continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            point = lead & 0x1FU;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            point = lead & 0x0FU;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            point = lead & 0x07U;
        } else {
            return -1;
        }
        // A text cut short in the middle of a character ends here, which keeps text[at + k] inside
        // the view.
        if (text.size() - at <= extra) return -1;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[at + k]);
            if ((next & 0xC0U) != 0x80U) return -1;
            // Each continuation byte adds six bits: the euro sign, E2 82 AC, goes from 0x2 to 0x82
            // to 0x20AC.
            point = (point << 6U) | (next & 0x3FU);
        }
        if (extra == 2 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) return -1;
        if (extra == 3 && (point < 0x10000 || point > 0x10FFFF)) return -1;
        // A character past U+FFFF is a surrogate pair in UTF-16 and counts twice.
        units += extra == 3 ? 2 : 1;
        at += extra + 1;
    }
    return units;
}

// Bytes that are not UTF-8 replaced as the JSON answer replaces them.
std::string as_json_would_read(std::string_view text) {
    auto quoted = nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(quoted).get<std::string>();
}

// Bytes outside the alphabet keep -1, '=' included, so padding in the middle of a run is refused
// like any bad character.
constexpr std::array<signed char, 256> sextets = [] {
    std::array<signed char, 256> table{};
    table.fill(-1);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    }
    return table;
}();

int sextet(char c) {
    return sextets[static_cast<unsigned char>(c)];
}

// The byte count of a run of padded Base64 in the one form that encodes back
// to it (the bits past the last byte zero); -1 for any other text.
std::int64_t canonical_base64_size(std::string_view run) {
    if (run.empty() || run.size() % 4 != 0) return -1;
    std::size_t pad = run.back() != '=' ? 0 : run[run.size() - 2] == '=' ? 2 : 1;
    std::size_t data = run.size() - pad;
    for (std::size_t i = 0; i < data; ++i) {
        if (sextet(run[i]) < 0) return -1;
    }
    // One '=' leaves two unused bits in the last character, two leave four. "QQ==" passes (Q is
    // 16, its low four bits zero) and gives 4 / 4 * 3 - 2 = 1 byte; "QR==" would decode to the
    // same byte but encode back as "QQ==", so it is refused.
    if (pad == 1 && (sextet(run[data - 1]) & 0x3) != 0) return -1;
    if (pad == 2 && (sextet(run[data - 1]) & 0xF) != 0) return -1;
    return static_cast<std::int64_t>(run.size() / 4 * 3 - pad);
}

// The run must have passed canonical_base64_size and size must be its result: nothing is checked
// here, and the output is grown once and then filled by index.
void append_base64_bytes(std::string& out, std::string_view run, std::size_t size) {
    std::size_t at = out.size();
    out.resize(at + size);
    std::uint32_t bits = 0;
    int held = 0;
    for (char c : run) {
        if (c == '=') break;
        bits = (bits << 6U) | static_cast<std::uint32_t>(sextet(c));
        held += 6;
        if (held >= 8) {
            held -= 8;
            // For "QQ==" the second character makes bits 16 * 64 + 16 = 1040 with 12 held;
            // shifting out the spare 4 leaves 65, the byte "A". Older bits that drift upwards are
            // masked off.
            out[at++] = static_cast<char>((bits >> static_cast<unsigned>(held)) & 0xFFU);
        }
    }
}
}  // namespace

rows_packed::rows_packed(sqlite3_stmt* stmt, std::size_t max_bytes)
    : columns_(sqlite3_column_count(stmt)), max_bytes_(max_bytes) {
    append_raw(head_, static_cast<std::uint32_t>(columns_));
    for (int column = 0; column < columns_; ++column) {
        const char* raw = sqlite3_column_name(stmt, column);
        std::string_view name = raw ? raw : "";
        append_raw(head_, static_cast<std::uint32_t>(name.size()));
        head_ += name;
    }
}

bool rows_packed::within_limit(std::size_t more) const {
    // The row count and the cells' length follow the head.
    return head_.size() + 8 + cells_.size() + texts_.size() + more <= max_bytes_;
}

bool rows_packed::add_cell(sqlite3_stmt* stmt, int column) {
    // The type is read before any value, because SQLite leaves it undefined once a column has been
    // converted.
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            cells_ += number_cell;
            append_raw(cells_, static_cast<double>(sqlite3_column_int64(stmt, column)));
            break;
        case SQLITE_FLOAT: {
            double number = sqlite3_column_double(stmt, column);
            if (!std::isfinite(number)) {
                cells_ += null_cell;
                break;
            }
            cells_ += number_cell;
            append_raw(cells_, number);
            break;
        }
        case SQLITE_TEXT: {
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            std::string_view text(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
            // Checked before anything is copied. Five bytes cover the tag and length of a text
            // cell, and a pair cell needs no more than that, its bytes being fewer than its
            // characters.
            if (!within_limit(text.size() + 5)) return false;
            if (auto colon = text.find(':'); colon != std::string_view::npos) {
                auto first = text.substr(0, colon);
                auto second = text.substr(colon + 1);
                auto first_size = canonical_base64_size(first);
                auto second_size = canonical_base64_size(second);
                // "QQ==:Qg==" becomes a tag, the lengths 1 and 1, then 0x41 and 0x42: 7 bytes
                // instead of 5 + 9. A second colon lands in the second run and fails there,
                // leaving the cell as text.
                if (first_size > 0 && second_size > 0 && static_cast<std::size_t>(first_size) <= max_pair_part &&
                    static_cast<std::size_t>(second_size) <= max_pair_part) {
                    cells_ += base64_pair_cell;
                    append_raw(cells_, static_cast<std::uint16_t>(first_size));
                    append_raw(cells_, static_cast<std::uint16_t>(second_size));
                    append_base64_bytes(cells_, first, static_cast<std::size_t>(first_size));
                    append_base64_bytes(cells_, second, static_cast<std::size_t>(second_size));
                    break;
                }
            }
            auto units = utf16_length(text);
            if (units < 0) {
                auto replaced = as_json_would_read(text);
                // The length is counted again on the replaced text, since that is what the reader
                // will cut. Replacing can also lengthen it (a lone bad byte becomes three), which
                // the check at the end catches.
                units = utf16_length(replaced);
                texts_ += replaced;
            } else {
                texts_ += text;
            }
            cells_ += text_cell;
            append_raw(cells_, static_cast<std::uint32_t>(units));
            break;
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
            auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
            if (!within_limit(size + 5)) return false;
            cells_ += blob_cell;
            append_raw(cells_, static_cast<std::uint32_t>(size));
            // SQLite gives a null pointer for an empty blob.
            if (size > 0) cells_.append(data, size);
            break;
        }
        default: cells_ += null_cell;
    }
    return within_limit(0);
}

bool rows_packed::add_row(sqlite3_stmt* stmt) {
    for (int column = 0; column < columns_; ++column) {
        if (!add_cell(stmt, column)) return false;
    }
    // Counted only when the whole row is in.
    ++rows_;
    return true;
}

std::string rows_packed::take() {
    std::string answer;
    // The same sum as within_limit makes: one column "id" and no rows take 4 + 4 + 2 + 8 = 18
    // bytes, and a row holding an integer adds 9.
    answer.reserve(head_.size() + 8 + cells_.size() + texts_.size());
    answer += head_;
    append_raw(answer, rows_);
    append_raw(answer, static_cast<std::uint32_t>(cells_.size()));
    answer += cells_;
    answer += texts_;
    return answer;
}

}  // namespace ridgeward::shell
