/*
 * Tests what the test host keeps of each command for its log. The first test gives whole requests
 * to the summary function and compares the JSON that comes out, with sensitive values replaced by
 * a marker. The second records more entries than the log has room for and looks at what remains.
 */
#include <gtest/gtest.h>

#include "shell/devhost/command_log.hpp"

using namespace ridgeward;
using shell::json;

namespace {

// Builds a call whose body is JSON text; the calls with raw bytes are spelled out in the table
// with their own headers.
shell::request json_call(const std::string& command, const std::string& body) {
    return {command, body, {{"content-type", "application/json"}}};
}

}  // namespace

// Guards against secrets reaching GET /__test/log.
TEST(DevhostLog, SecretsNeverLogged) {
    struct row {
        shell::request call;
        json expected;
    };
    // JSON bodies keep their shape and lose only the sensitive values: the SQL text stays because
    // its values travel apart as $1 and $2. Raw bodies are reduced to a byte count, 20 for the PDF
    // row, with the path percent-decoded from its header. Options that do not parse are replaced
    // as a whole, since no single member can be picked out. A body that is not usable JSON leaves
    // only its length, so "{oops" gives 5.
    const row rows[] = {
        {json_call(
             "plugin:sql|execute",
             R"({"db":"sqlite:ridgeward.db","query":"UPDATE assets SET name = $2 WHERE id = $1","values":["a1","Secret Name"]})"),
         json::parse(
             R"({"db":"sqlite:ridgeward.db","query":"UPDATE assets SET name = $2 WHERE id = $1","values":"<redacted>"})")},
        {json_call("plugin:store|set", R"({"key":"ridgeward_pin_hash","value":"abc"})"),
         json::parse(R"({"key":"<redacted>","value":"<redacted>"})")},
        {json_call(
             "plugin:http|fetch",
             R"({"clientConfig":{"method":"GET","url":"http://127.0.0.1:9/v","headers":[["Authorization","x"]]}})"),
         json::parse(R"({"clientConfig":{"method":"GET","url":"http://127.0.0.1:9/v","headers":"<redacted>"}})")},
        {{"plugin:pdf|protect",
          std::string("%PDF-1.7 secret body"),
          {{"content-type", "application/octet-stream"}, {"x-ridgeward-options", R"({"password":"hunter2"})"}}},
         json::parse(R"({"bytes":20,"options":{"password":"<redacted>"}})")},
        {{"plugin:fs|write_file",
          std::string("file contents"),
          {{"content-type", "application/octet-stream"},
           {"x-ridgeward-path", "%2Fhome%2Fu%2FRidgeward%20Report.pdf"},
           {"x-ridgeward-options", "not json {password}"}}},
         json::parse(R"({"bytes":13,"path":"/home/u/Ridgeward Report.pdf","options":"<redacted>"})")},
        {json_call("plugin:app|version", "{oops"), json::parse(R"({"invalidJson":true,"bytes":5})")},
        // Guards against a deeply nested body crashing the log's walk over it.
        {json_call("plugin:app|version", std::string(60'000, '[') + std::string(60'000, ']')),
         json::parse(R"({"invalidJson":true,"bytes":120000})")},
    };
    for (const auto& each : rows) {
        EXPECT_EQ(devhost::summarise_arguments(each.call), each.expected) << each.call.command;
    }
}

TEST(DevhostLog, KeepsTheNewestEntriesInOrder) {
    // Room for two entries and three recorded, so "a|1" has to make way.
    devhost::command_log log(2);
    for (const char* command : {"a|1", "b|2", "c|3"}) log.record(json_call(command, "{}"));
    auto entries = log.entries();
    // Must hold before the entries are indexed below.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["command"], "b|2");
    EXPECT_EQ(entries[1]["command"], "c|3");
}
