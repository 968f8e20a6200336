/*
 * Sends wrongly typed, missing or out-of-range arguments through the router to the commands of a
 * whole service stack. One table pairs a command and a raw JSON body with a word the refusal must
 * contain, and a single loop checks status, content type and text for each row. The bodies are
 * written as text, not built as JSON values, so that huge numbers and extreme nesting reach the
 * parser as they stand. A last call with mild nesting shows that the depth limit does not refuse
 * ordinary input.
 */
#include "service_stack.hpp"
#include "shell/core/app_commands.hpp"

using namespace ridgeward;
using shell::json;

namespace {

// Puts depth arrays inside one another under the key "a", so nested(2) gives {"a":[[]]}.
std::string nested(std::size_t depth) {
    return R"({"a":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

}  // namespace

// Guards against wrongly typed or out-of-range arguments reaching a service as
// a 500 with a library's text, or being taken as some other value.
TEST(ArgumentTypes, EveryCommandRefusesWrongArgumentsWithA400NamingThem) {
    test::service_stack stack;
    // The table calls event and app commands too, so both sets must be on the router before the
    // loop starts.
    stack.events.register_commands(stack.router);
    shell::register_app_commands(stack.router, "1.14.0");
    // Paths below Documents are within the allowed folders, so a refusal can only come from the
    // argument under test.
    const std::string docs = stack.home.paths.documents.string();
    // A bare member without braces, spliced into clientConfig beside the wrong member so that the
    // URL itself is in order.
    const std::string loopback = R"("url":"http://127.0.0.1:9/")";
    // Several numbers would pass if they were narrowed first: 4294967310 is 2^32 + 14 and becomes
    // 14 in 32 bits, 14.5 truncates to 14, and 4294967296 becomes 0 as a byte.
    // 18446744073709551614 is 2^64 - 2, which reads as -2 in a signed 64-bit integer.
    struct {
        const char* command;
        std::string body;
        const char* named;  // what the refusal's text must name
    } cases[] = {
        {"plugin:fs|remove", R"({"path":")" + docs + R"(/x","options":{"recursive":"yes"}})", "recursive"},
        {"plugin:fs|remove", R"({"path":")" + docs + R"(/x","options":5})", "options"},
        {"plugin:fs|read_file", R"({"path":7})", "path"},
        {"plugin:fs|rename", R"({"oldPath":")" + docs + R"(/x","newPath":7})", "newPath"},
        {"plugin:fs|rename", R"({"newPath":")" + docs + R"(/x"})", "oldPath"},
        {"plugin:http|fetch", R"({"clientConfig":{"method":5,)" + loopback + "}}", "method"},
        {"plugin:http|fetch", R"({"clientConfig":{)" + loopback + R"(,"connectTimeout":"soon"}})", "connectTimeout"},
        {"plugin:http|fetch", R"({"clientConfig":{)" + loopback + R"(,"connectTimeout":-1}})", "connectTimeout"},
        {"plugin:http|fetch", R"({"clientConfig":{)" + loopback + R"(,"connectTimeout":1e300}})", "connectTimeout"},
        {"plugin:http|fetch", R"({"clientConfig":{)" + loopback + R"(,"data":[4294967296]}})", "data"},
        {"plugin:http|fetch", R"({"clientConfig":{"url":["http://127.0.0.1:9/"]}})", "url"},
        {"plugin:http|fetch_send", R"({"rid":"1"})", "rid"},
        {"plugin:path|resolve_directory", R"({"directory":4294967310})", "directory"},
        {"plugin:path|resolve_directory", R"({"directory":18446744073709551614})", "directory"},
        {"plugin:path|resolve_directory", R"({"directory":14.5})", "directory"},
        {"plugin:path|resolve_directory", R"({"directory":"14"})", "directory"},
        {"plugin:event|listen", R"({"event":"menu-event","handler":-3})", "handler"},
        {"plugin:event|unlisten", R"({"event":"menu-event","eventId":1.5})", "eventId"},
        {"plugin:dialog|open", R"({"multiple":"yes"})", "multiple"},
        {"plugin:shell|open", R"({"path":5})", "path"},
        {"plugin:sql|load", R"({"db":5})", "db"},
        {"plugin:sql|execute", R"({"db":"sqlite:ridgeward.db","query":"SELECT 1","values":"x"})", "values"},
        {"plugin:sql|close", R"({"db":["sqlite:ridgeward.db"]})", "db"},
        {"plugin:app|version", "[1]", "JSON object"},
        {"plugin:app|version", nested(100'000), "nested"},
    };
    for (const auto& c : cases) {
        auto answer = test::call(stack.router, c.command, c.body);
        // The body is cut to 120 characters because the deeply nested row is over 200,000 long.
        EXPECT_EQ(answer.status, 400) << c.command << " " << c.body.substr(0, 120) << ": " << answer.body;
        EXPECT_EQ(answer.content_type, "text/plain; charset=utf-8") << c.command;
        EXPECT_NE(answer.body.find(c.named), std::string::npos) << c.command << ": " << answer.body;
        // The JSON library's exceptions carry "type_error" in their text, so finding it would mean
        // that a library message reached the caller.
        EXPECT_EQ(answer.body.find("type_error"), std::string::npos) << c.command << ": " << answer.body;
    }
    // Deep but bounded arguments are still taken.
    EXPECT_EQ(test::call(stack.router, "plugin:app|version", nested(30)).status, 200);
}
