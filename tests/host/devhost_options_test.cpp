/*
 * Tests the parsing of the test host's command line into a port, a body limit and a page folder. A
 * table runs accepted and refused argument lists through the parser and compares either the values
 * or the exact message. The page folder is checked on its own at the end.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "shell/devhost/devhost_options.hpp"

using namespace ridgeward::devhost;

namespace {

// Guards against numbers read as far as they look like one ("64M" was a
// limit of 64 bytes, "0abc" port 0).
TEST(DevhostOptions, TakesWholeNumbersInRangeAndRefusesTheRestWithAMessage) {
    // Both ends of each range are covered: port 0 and 65535 pass and 65536 fails; a limit of 1 and
    // of 1073741824 (2^30) passes, while 0 and one byte more fail. Signs and leading spaces are
    // refused although common number parsers skip them, and the long row of nines would overflow
    // 64 bits. An option left out keeps its default.
    struct {
        std::vector<std::string_view> arguments;
        const char* refusal;  // nullptr: accepted
        // This and max_body are compared for accepted rows only; refused rows carry zeros as
        // filler.
        std::uint16_t port;
        std::size_t max_body;
    } cases[] = {
        {{}, nullptr, 0, default_max_body},
        {{"--port", "8123", "--max-body", "67108864"}, nullptr, 8123, 67108864},
        {{"--port", "0"}, nullptr, 0, default_max_body},
        {{"--port", "65535", "--max-body", "1"}, nullptr, 65535, 1},
        {{"--max-body", "1073741824"}, nullptr, 0, 1073741824},
        {{"--max-body", "64M"}, "--max-body must be a whole number of bytes from 1 to 1073741824, not \"64M\"", 0, 0},
        {{"--max-body", "0"}, "--max-body must be a whole number of bytes from 1 to 1073741824, not \"0\"", 0, 0},
        {{"--max-body", "1073741825"},
         "--max-body must be a whole number of bytes from 1 to 1073741824, not \"1073741825\"",
         0,
         0},
        {{"--max-body", "-1"}, "--max-body must be a whole number of bytes from 1 to 1073741824, not \"-1\"", 0, 0},
        {{"--port", "0abc"}, "--port must be a whole number from 0 to 65535, not \"0abc\"", 0, 0},
        {{"--port", "65536"}, "--port must be a whole number from 0 to 65535, not \"65536\"", 0, 0},
        {{"--port", "-1"}, "--port must be a whole number from 0 to 65535, not \"-1\"", 0, 0},
        {{"--port", "+80"}, "--port must be a whole number from 0 to 65535, not \"+80\"", 0, 0},
        {{"--port", " 80"}, "--port must be a whole number from 0 to 65535, not \" 80\"", 0, 0},
        {{"--port", ""}, "--port must be a whole number from 0 to 65535, not \"\"", 0, 0},
        {{"--port", "99999999999999999999999"},
         "--port must be a whole number from 0 to 65535, not \"99999999999999999999999\"",
         0,
         0},
        {{"--port"}, "missing value for --port", 0, 0},
        {{"--page-dir", ""}, "--page-dir must name a folder", 0, 0},
        {{"--verbose", "1"}, "unknown option --verbose", 0, 0},
    };
    for (const auto& c : cases) {
        // Joins the arguments into one line so that a failure names its row.
        std::string shown;
        for (auto each : c.arguments) shown += std::string(each) + " ";
        auto parsed = parse_devhost_options(c.arguments);
        if (c.refusal == nullptr) {
            // The values are read through the result below, so a refusal here has to end the test.
            ASSERT_TRUE(parsed.ok()) << shown << ": " << parsed.err().message;
            EXPECT_EQ(parsed->port, c.port) << shown;
            EXPECT_EQ(parsed->max_body, c.max_body) << shown;
        } else {
            // An error message exists only on a refusal, hence the assertion before it is read.
            ASSERT_FALSE(parsed.ok()) << shown;
            EXPECT_EQ(parsed.err().message, c.refusal) << shown;
        }
    }
    // The table has no column for a folder, so an accepted one is tried separately.
    auto with_dir = parse_devhost_options(std::vector<std::string_view>{"--page-dir", "/tmp/page"});
    ASSERT_TRUE(with_dir.ok());
    EXPECT_EQ(with_dir->page_dir, "/tmp/page");
}

}  // namespace
