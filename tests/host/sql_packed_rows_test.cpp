/*
 * Tests the binary answer of "plugin:sql|select_packed", once byte by byte and otherwise by
 * unpacking it with packed_reader. The answer holds the column count and names, the row count, the
 * size of the cells, the cells, and then the texts in one block. A text cell gives its length but
 * no position, so cells must be read in order to find where a text begins. The fixture gives each
 * test a fresh folder and a service with the database loaded.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include "service_harness.hpp"
#include "shell/services/sql_service.hpp"

using namespace ridgeward;
using shell::json;
using test::call_json;

namespace {

const std::string db = "sqlite:ridgeward.db";

// Reads a packed answer back into JSON, each cell as what it holds: a
// number, a text, {"pair": [hex, hex]} or {"blob": hex}. Checks every
// length on the way, and that the texts fill their part exactly.
struct packed_reader {
    // A reference, so the answer must outlive the reader.
    const std::string& bytes;
    std::size_t at = 0;

    template <typename Number>
    Number next() {
        // Past the end this records a failure and returns zero without touching memory outside the
        // answer. Numbers are copied with memcpy because they can start at any offset, and they
        // are read in the machine's own byte order.
        Number number{};
        EXPECT_LE(at + sizeof number, bytes.size());
        if (at + sizeof number <= bytes.size()) std::memcpy(&number, bytes.data() + at, sizeof number);
        at += sizeof number;
        return number;
    }
    std::string take(std::size_t size) {
        EXPECT_LE(at + size, bytes.size());
        // substr throws when its start lies past the end, hence the test on at. A part that is too
        // long is cut off at the end, after the failure above.
        std::string part = at <= bytes.size() ? bytes.substr(at, size) : std::string();
        at += size;
        return part;
    }
    static std::string hex(const std::string& raw) {
        static constexpr char digits[] = "0123456789abcdef";
        std::string out;
        for (unsigned char c : raw) {
            // The high half of the byte comes first: AB gives "a", then "b".
            out += digits[c >> 4U];
            out += digits[c & 15U];
        }
        return out;
    }
    // Cuts the UTF-8 texts by UTF-16 units, as the page does after one decode.
    static std::string cut(const std::string& texts, std::size_t& from, std::size_t units) {
        std::size_t start = from;
        while (units > 0 && from < texts.size()) {
            auto lead = static_cast<unsigned char>(texts[from]);
            std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            // A character of four UTF-8 bytes is a surrogate pair in UTF-16 and uses two units,
            // any shorter one uses one. So "é" is two bytes for one unit and "🏠" four bytes for
            // two. A length that ends inside a pair wraps units round to a huge number, which the
            // check below reports.
            units -= width == 4 ? 2 : 1;
            from += width;
        }
        EXPECT_EQ(units, 0U);
        return texts.substr(start, from - start);
    }

    json read() {
        json result{{"columns", json::array()}, {"rows", json::array()}};
        auto columns = next<std::uint32_t>();
        for (std::uint32_t c = 0; c < columns; ++c) result["columns"].push_back(take(next<std::uint32_t>()));
        auto rows = next<std::uint32_t>();
        auto cells_end = next<std::uint32_t>() + at;
        // The texts run from the end of the cells to the end of the answer. A cell size that
        // points past the answer makes substr throw, which fails the test.
        std::string texts = bytes.substr(cells_end);
        std::size_t text_at = 0;
        for (std::uint32_t r = 0; r < rows; ++r) {
            json row = json::array();
            for (std::uint32_t c = 0; c < columns; ++c) {
                switch (next<char>()) {
                    case 0: row.push_back(nullptr); break;
                    case 1: row.push_back(next<double>()); break;
                    case 2: row.push_back(cut(texts, text_at, next<std::uint32_t>())); break;
                    // Both lengths come before both runs, so they are read before any bytes are
                    // taken. With 16 bits for a length, a run can hold at most 65,535 bytes.
                    case 3: {
                        auto first = next<std::uint16_t>();
                        auto second = next<std::uint16_t>();
                        auto a = take(first);
                        row.push_back(json{{"pair", {hex(a), hex(take(second))}}});
                        break;
                    }
                    case 4: row.push_back(json{{"blob", hex(take(next<std::uint32_t>()))}}); break;
                    // The size of an unknown cell cannot be known, so nothing after it could be
                    // read in step. The position is at - 1 because next has already moved past the
                    // tag.
                    default: ADD_FAILURE() << "unknown tag at " << at - 1; return result;
                }
            }
            result["rows"].push_back(row);
        }
        // A cell written or read with the wrong width shows up here even if its value happened to
        // look right.
        EXPECT_EQ(at, cells_end) << "the cells end where the head said";
        EXPECT_EQ(text_at, texts.size()) << "the texts are all used";
        return result;
    }
};

struct packed_fixture : ::testing::Test {
    test::temp_home home;
    shell::command_router router;
    std::unique_ptr<shell::sql_service> sql;

    // Can be called again within a test to restart with other limits. The router is replaced
    // first: it refuses a command name it already has, and its old handlers should be gone before
    // the service they belong to.
    void start(shell::sql_limits limits = {}) {
        router = shell::command_router();
        sql = std::make_unique<shell::sql_service>(home.paths, limits);
        sql->register_commands(router);
        ASSERT_EQ(call_json(router, "plugin:sql|load", {{"db", db}}).status, 200);
    }
    void SetUp() override { start(); }

    // Gives the raw reply, for tests that look at bytes or errors; read checks for success and
    // unpacks the rows.
    shell::reply packed(const std::string& query, json values = json::array()) {
        return call_json(router, "plugin:sql|select_packed", {{"db", db}, {"query", query}, {"values", values}});
    }
    json read(const std::string& query, json values = json::array()) {
        auto answer = packed(query, std::move(values));
        EXPECT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.content_type, "application/octet-stream");
        return packed_reader{answer.body}.read()["rows"];
    }
};

TEST_F(packed_fixture, LaysOutTheHeadTheCellsAndTheTexts) {
    auto answer = packed("SELECT 'é' AS \"ä\", 2 AS n UNION ALL SELECT NULL, 'x'");
    ASSERT_EQ(answer.status, 200) << answer.body;
    std::string expected;
    // Copies the number as it lies in memory, the same byte order packed_reader expects.
    auto u32 = [&expected](std::uint32_t n) { expected.append(reinterpret_cast<const char*>(&n), 4); };
    double two = 2;
    // Two columns, then each name after its length in bytes. That length is 2 for "ä", so names
    // count bytes while text cells count UTF-16 units.
    u32(2);
    u32(2);
    expected += "\xC3\xA4";
    u32(1);
    expected += "n";
    u32(2);              // rows
    // The sum follows the cells below: a text is a tag and a four-byte length, a number a tag and
    // eight bytes, a null the tag alone, and then a second text.
    u32(5 + 9 + 1 + 5);  // cells
    expected += '\2';
    // One unit, although "é" takes two bytes in the text block.
    u32(1);
    expected += '\1';
    expected.append(reinterpret_cast<const char*>(&two), 8);
    // Added as a single character, because appending a string literal would stop at the zero and
    // add nothing.
    expected += '\0';
    expected += '\2';
    u32(1);
    // The texts follow one another in cell order with nothing between them; the lengths in the
    // cells tell them apart.
    expected += "\xC3\xA9x";
    EXPECT_EQ(answer.body, expected);
}

// Each stored type as the JSON answer gives it; an integer as the nearest double.
TEST_F(packed_fixture, AnswersEachStoredTypeAsTheJsonAnswerReadsIt) {
    // 9007199254740993 is 2^53 + 1, which no double can hold, so 9007199254740992 comes back.
    // 9e999 overflows to infinity, for which JSON has no number, and becomes null. The text with
    // char(0) is built with its length of 27, since a plain literal would end at the zero byte.
    struct value_case {
        const char* expression;
        json cell;
    } cases[] = {
        {"NULL", nullptr},
        {"-7", -7.0},
        {"9007199254740993", 9007199254740992.0},
        {"0.1 + 0.2", 0.1 + 0.2},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"9e999", nullptr},
        {"'plain'", "plain"},
        {"''", ""},
        {"'quote \" backslash \\ tab ' || char(9, 0, 10)", std::string("quote \" backslash \\ tab \t\0\n", 27)},
        {"'Ferienhaus – Anteil 🏠'", "Ferienhaus – Anteil 🏠"},
        {"X'00FF10'", {{"blob", "00ff10"}}},
        {"X''", {{"blob", ""}}},
    };
    for (const auto& c : cases) {
        auto rows = read(std::string("SELECT ") + c.expression + " AS v");
        ASSERT_EQ(rows.size(), 1U) << c.expression;
        EXPECT_EQ(rows[0][0], c.cell) << c.expression;
    }
    // Bytes that are not UTF-8 (a stray byte, an overlong form, a surrogate) are replaced as in the JSON answer.
    for (const char* bytes : {"61FF62", "C0AF", "EDA080", "F4908080", "E282"}) {
        // The cast takes the blob's bytes as text without checking them, which brings invalid
        // UTF-8 into a result. F4908080 would lie past U+10FFFF, and E282 is a character cut
        // short.
        auto query = std::string("SELECT CAST(X'") + bytes + "' AS TEXT) AS v";
        auto as_json =
            call_json(router, "plugin:sql|select", {{"db", db}, {"query", query}, {"values", json::array()}});
        ASSERT_EQ(as_json.status, 200) << as_json.body;
        // The JSON answer to the same query is the yardstick, so both commands must put
        // replacement characters in the same places.
        EXPECT_EQ(read(query)[0][0], json::parse(as_json.body)[0]["v"]) << bytes;
    }
}

// Only a text that encodes back to itself goes as bytes, so the page can
// give back the stored text exactly wherever it needs it.
TEST_F(packed_fixture, SendsTwoBase64RunsJoinedByAColonAsTheirBytes) {
    auto pair = [](const char* a, const char* b) { return json{{"pair", {a, b}}}; };
    // A pair in cell means the text was sent as bytes, a plain string that it stayed text. "AA=="
    // decodes to 00 and encodes back to "AA==", so it may go as a byte. "AB==" gives 00 too but
    // would come back as "AA==", so it has to stay text.
    struct text_case {
        const char* text;
        json cell;
    } cases[] = {
        {"AAECAwQFBgcICQoL:Y2lwaGVydGV4dCEhISEhIQ==",
         pair("000102030405060708090a0b", "63697068657274657874212121212121")},
        {"AA==:AAE=", pair("00", "0001")},
        {"+/+/:////", pair("fbffbf", "ffffff")},
        {"AB==:AAE=", "AB==:AAE="},  // bits past the byte: another text gives the same bytes
        {"AA==:AAF=", "AA==:AAF="},
        {"AAA:AAAA", "AAA:AAAA"},  // not padded
        {":AAAA", ":AAAA"},        // empty run
        {"AAAA:", "AAAA:"},
        {"AAAA:AAAA:AAAA", "AAAA:AAAA:AAAA"},
        {"AA=A:AAAA", "AA=A:AAAA"},
        {"AA-_:AAAA", "AA-_:AAAA"},  // the URL alphabet
        {"AAAA :AAAA", "AAAA :AAAA"},
        {"2026-03-01T09:30:15.123Z", "2026-03-01T09:30:15.123Z"},
    };
    for (const auto& c : cases) {
        // Bound as a parameter, so the text reaches the database as it stands, with no SQL
        // quoting.
        auto rows = read("SELECT $1 AS v", {c.text});
        ASSERT_EQ(rows.size(), 1U) << c.text;
        EXPECT_EQ(rows[0][0], c.cell) << c.text;
    }
    // 65,535 bytes of a run go as bytes, one more as text.
    auto long_pair = read("SELECT 'AAAA:' || replace(hex(zeroblob(65535 / 3)), '00', 'AAAA') AS v")[0][0];
    // 65535 / 3 is 21,845 zero bytes, in hex as many times "00". Each becomes "AAAA", four
    // characters for three bytes, and 21,845 times 3 is 65,535, the most a 16-bit length can
    // state.
    EXPECT_TRUE(long_pair.is_object());
    // One more group of four makes 65,538 bytes, too many for the length field. Whole groups keep
    // the run free of padding, so its size is the one thing that differs.
    auto longer = read("SELECT 'AAAA:' || replace(hex(zeroblob(65535 / 3 + 1)), '00', 'AAAA') AS v")[0][0];
    EXPECT_TRUE(longer.is_string());
}

TEST_F(packed_fixture, AnswersRowsInOrderWithTheirColumnsAndNoRowsAsAHeadAlone) {
    // The condition is false for the one row, but the column names must still arrive.
    auto answer = packed("SELECT 1 AS a, 'b' AS b WHERE 0");
    ASSERT_EQ(answer.status, 200);
    auto empty = packed_reader{answer.body}.read();
    EXPECT_EQ(empty["columns"], json({"a", "b"}));
    EXPECT_EQ(empty["rows"], json::array());

    auto rows =
        read("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 3) SELECT x, 'n' || x FROM c");
    // Integers come back as doubles. The texts of the three rows lie together as "n1n2n3" and are
    // cut in row order.
    EXPECT_EQ(rows, json::parse(R"([[1.0,"n1"],[2.0,"n2"],[3.0,"n3"]])"));
}

TEST_F(packed_fixture, AnswersPastTheLimitAreRefusedWhileTheyAreBuilt) {
    // 1,048,576 bytes: one blob of 600,000 fits, two in a row do not.
    const std::size_t limit = 1U << 20;
    start({.max_answer_bytes = limit});
    const std::string refused = "The answer is larger than the limit of " + std::to_string(limit) + " bytes";
    // The limit is passed in three ways: by blobs, by texts, and by many small cells, where
    // 200,000 numbers of nine bytes each come to 1,800,000 bytes.
    for (const char* query : {
             "SELECT zeroblob(600000) AS a, zeroblob(600000) AS b",
             "SELECT printf('%.*c', 600000, 'x') AS t, printf('%.*c', 600000, 'y') AS u",
             "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 200000) SELECT x FROM c",
         }) {
        auto answer = packed(query);
        EXPECT_EQ(answer.status, 500) << query;
        EXPECT_EQ(answer.body, refused) << query;
    }
    // After three refusals the same service still answers, and a single large blob under the limit
    // goes through.
    EXPECT_EQ(read("SELECT zeroblob(600000) AS a").size(), 1U);
}

}  // namespace
