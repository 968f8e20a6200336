// Replays tests/fixtures/host-commands.json against the real services, each
// case in a fresh data folder, through the capability check as the page's
// requests go.

#include <fstream>

#include "host/capabilities.hpp"
#include "service_stack.hpp"

using namespace ridgeward;
using shell::json;

namespace {

// The path is fixed by the source folder set at build time, so the tests run from any working
// directory. A missing file ends in a parse exception.
json load_fixtures() {
    std::ifstream in(std::string(RIDGEWARD_SOURCE_DIR) + "/tests/fixtures/host-commands.json");
    return json::parse(in);
}

// The parameter is the index of a case in the fixture file.
class host_commands : public ::testing::TestWithParam<std::size_t> {};

TEST_P(host_commands, AnswersAsRecorded) {
    // Parsed once per process and shared by the cases, which only read it.
    static const json fixtures = load_fixtures();
    const json& fixture = fixtures["cases"][GetParam()];
    SCOPED_TRACE(fixture["name"].get<std::string>());

    test::service_stack stack;
    // Set before the first step, so a command outside the table is refused here as it is for the
    // page.
    stack.router.set_capability_check(host::check_main_capability);

    std::size_t index = 0;
    // Steps of one case share the stack, so a later step sees what earlier ones stored.
    for (const auto& step : fixture["steps"]) {
        std::string where =
            "step " + std::to_string(index++) + ": " + step["command"].get<std::string>() + " " + step["args"].dump();
        auto answer = test::call_json(stack.router, step["command"], step["args"]);
        // A step with a status ends after the status and error text; its other expectations are
        // not looked at. A step without one must answer 200.
        if (step.contains("status")) {
            EXPECT_EQ(answer.status, step["status"]) << where << " -> " << answer.body;
            if (step.contains("errorIncludes")) {
                EXPECT_NE(answer.body.find(step["errorIncludes"].get<std::string>()), std::string::npos)
                    << where << " -> " << answer.body;
            }
            continue;
        }
        ASSERT_EQ(answer.status, 200) << where << " -> " << answer.body;
        // The ordered type keeps members as they came, while plain json sorts them by key; the
        // column check needs the real order.
        auto got = nlohmann::ordered_json::parse(answer.body);
        if (step.contains("answer")) {
            // Compared as plain json, so the order of members does not matter here.
            EXPECT_EQ(json::parse(answer.body), step["answer"]) << where;
        }
        if (step.contains("answerEndsWith")) {
            EXPECT_TRUE(got.is_string() && got.get<std::string>().ends_with(step["answerEndsWith"].get<std::string>()))
                << where << " -> " << answer.body;
        }
        // Takes the column names from the first row, so the answer must be a list with at least
        // one row.
        if (step.contains("columns")) {
            std::vector<std::string> keys;
            for (const auto& [key, value] : got.at(0).items()) keys.push_back(key);
            EXPECT_EQ(json(keys), step["columns"]) << where;
        }
    }
}

// The file is read here too because the number of tests depends on it; a case added to the JSON
// becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Fixtures, host_commands, ::testing::Range<std::size_t>(0, load_fixtures()["cases"].size()));

}  // namespace
