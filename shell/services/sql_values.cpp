#include "sql_values.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace ridgeward::shell {

namespace {
constexpr const char* where = "sql";

// The value number a placeholder asks for, or 0 for a name we do not accept.
int value_number(sqlite3_stmt* stmt, int index) {
    const char* name = sqlite3_bind_parameter_name(stmt, index);
    if (!name) return index;  // a bare "?" takes its own position
    std::string_view text(name);
    if (text.size() < 2 || (text[0] != '$' && text[0] != '?')) return 0;
    int number = 0;
    auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), number);
    if (ec != std::errc{} || end != text.data() + text.size() || number < 1) return 0;
    return number;
}

int bind_one(sqlite3_stmt* stmt, int index, const nlohmann::json& value) {
    using value_t = nlohmann::json::value_t;
    switch (value.type()) {
        case value_t::null: return sqlite3_bind_null(stmt, index);
        case value_t::boolean: return sqlite3_bind_int(stmt, index, value.get<bool>() ? 1 : 0);
        case value_t::number_integer: return sqlite3_bind_int64(stmt, index, value.get<std::int64_t>());
        case value_t::number_unsigned: {
            auto number = value.get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return sqlite3_bind_int64(stmt, index, static_cast<std::int64_t>(number));
            }
            return sqlite3_bind_double(stmt, index, static_cast<double>(number));
        }
        case value_t::number_float: {
            // JSON has one number type: 3.0 and 1e3 are integral and bind as INTEGER.
            double number = value.get<double>();
            if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.2e18) {
                return sqlite3_bind_int64(stmt, index, static_cast<std::int64_t>(number));
            }
            return sqlite3_bind_double(stmt, index, number);
        }
        case value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        default: return SQLITE_MISMATCH;
    }
}

// A string as nlohmann writes it (UTF-8 kept, bad bytes as U+FFFD).
std::string json_text(std::string_view text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Where a piece of a longer text may end: before a byte that starts a
// character, so no character is split (a run of stray continuation bytes,
// which are replaced anyway, may be).
std::size_t piece_end(std::string_view text, std::size_t wanted) {
    if (wanted >= text.size()) return text.size();
    for (std::size_t end = wanted; end + 4 > wanted && end > 0; --end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) return end;
    }
    return wanted;
}

// Appends the text as a JSON string; false once `out` passes `limit`.
bool append_text(std::string& out, std::string_view text, std::size_t limit) {
    // Printable ASCII goes as it is; anything else takes the library's
    // escaping and its replacement of bytes that are not UTF-8, a piece at a
    // time, so a long text never has a whole escaped copy beside it.
    bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
    });
    out += '"';
    if (plain) {
        out += text;
    } else {
        constexpr std::size_t piece = 64U << 10;
        for (std::size_t start = 0; start < text.size() && out.size() <= limit;) {
            auto end = piece_end(text, start + piece);
            auto escaped = json_text(text.substr(start, end - start));
            out.append(escaped, 1, escaped.size() - 2);  // without its quotes
            start = end;
        }
    }
    out += '"';
    return out.size() <= limit;
}

template <typename Number>
void append_number(std::string& out, Number number) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// Writes one cell; false once `out` would pass `limit` (a long text or blob
// is judged before it is copied, and a blob every few kilobytes of it).
bool append_cell(std::string& out, sqlite3_stmt* stmt, int column, std::size_t limit) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: append_number(out, sqlite3_column_int64(stmt, column)); break;
        case SQLITE_FLOAT: {
            double number = sqlite3_column_double(stmt, column);
            if (!std::isfinite(number)) {
                out += "null";
                break;
            }
            // The library's own shortest round-trip form (e.g. "3.0", "1e+300").
            char digits[64];
            char* end = ::nlohmann::detail::to_chars(digits, digits + sizeof digits, number);
            out.append(digits, static_cast<std::size_t>(end - digits));
            break;
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
            if (out.size() + size + 2 > limit) return false;  // quoted, it is at least this long
            return append_text(out, {text, size}, limit);
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
            int size = sqlite3_column_bytes(stmt, column);
            // Each byte takes two characters at least ("0,").
            if (out.size() + 2 * static_cast<std::size_t>(size) + 1 > limit) return false;
            out += '[';
            for (int i = 0; i < size; ++i) {
                if (i > 0) out += ',';
                append_number(out, static_cast<unsigned>(bytes[i]));
                if (i % 4096 == 0 && out.size() > limit) return false;
            }
            out += ']';
            break;
        }
        default: out += "null";
    }
    return out.size() <= limit;
}
}  // namespace

status bind_values(sqlite3_stmt* stmt, const nlohmann::json& values) {
    if (!values.is_array()) return error::bad_request("values must be a list", where);
    int count = sqlite3_bind_parameter_count(stmt);
    int wanted = 0;
    for (int index = 1; index <= count; ++index) {
        int number = value_number(stmt, index);
        if (number == 0) {
            return error::bad_request("Only $N, ?NNN and ? placeholders are supported", where);
        }
        wanted = std::max(wanted, number);
    }
    if (static_cast<std::size_t>(wanted) != values.size()) {
        return error::bad_request("The query takes " + std::to_string(wanted) + " values but " +
                                      std::to_string(values.size()) + " were given",
                                  where);
    }
    for (int index = 1; index <= count; ++index) {
        int number = value_number(stmt, index);
        const auto& value = values[static_cast<std::size_t>(number - 1)];
        if (value.is_object() || value.is_array()) {
            sqlite3_clear_bindings(stmt);
            return error::bad_request("Value " + std::to_string(number) +
                                          " is an object or a list; only text, numbers, booleans and null bind",
                                      where);
        }
        if (int rc = bind_one(stmt, index, value); rc != SQLITE_OK) {
            sqlite3_clear_bindings(stmt);
            return error::bad_request(
                std::string("Could not bind value ") + std::to_string(number) + ": " + sqlite3_errstr(rc), where);
        }
    }
    return success();
}

rows_text::rows_text(sqlite3_stmt* stmt, std::string& buffer, std::size_t max_bytes)
    : text_(buffer), max_bytes_(max_bytes) {
    text_.assign(1, '[');
    int columns = sqlite3_column_count(stmt);
    for (int column = 0; column < columns; ++column) {
        const char* raw = sqlite3_column_name(stmt, column);
        std::string_view name = raw ? raw : "";
        auto same = std::find_if(keys_.begin(), keys_.end(), [&](const key& k) { return k.column_name == name; });
        if (same != keys_.end()) {
            same->column = column;
        } else {
            keys_.push_back({std::string(name), json_text(name) + ':', column});
        }
    }
}

bool rows_text::add_row(sqlite3_stmt* stmt) {
    // One byte stays free for the closing "]".
    const std::size_t limit = max_bytes_ > 0 ? max_bytes_ - 1 : 0;
    if (text_.size() > 1) text_ += ',';
    text_ += '{';
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (i > 0) text_ += ',';
        text_ += keys_[i].written;
        if (!append_cell(text_, stmt, keys_[i].column, limit)) return false;
    }
    text_ += '}';
    return text_.size() <= limit;
}

void rows_text::discard() {
    text_.clear();
    if (text_.capacity() > kept_buffer_bytes) std::string().swap(text_);
}

std::string rows_text::take() {
    text_ += ']';
    std::string text(text_);
    if (text_.capacity() > kept_buffer_bytes) std::string().swap(text_);
    return text;
}

}  // namespace ridgeward::shell
