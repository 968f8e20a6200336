/*
 * Drives the dialog commands through a router with scripted answers in place of a person. Answers
 * are queued first, each command that asks for one takes the next, and a chosen path joins the
 * list of picked paths. Arguments are checked before the queue is touched.
 */
#include "shell/services/dialog_service.hpp"

#include "service_harness.hpp"
#include "shell/services/scripted_dialogs.hpp"

using namespace ridgeward;
using shell::json;

// The service is built from dialogs and picked, so both must be declared before it.
struct dialog_fixture : ::testing::Test {
    shell::picked_paths picked;
    shell::scripted_dialogs dialogs;
    shell::dialog_service service{dialogs, picked};
    shell::command_router router;
    void SetUp() override { service.register_commands(router); }
    // For calls that should succeed: expects status 200 and returns the parsed answer.
    json ask(const std::string& command, const json& args) {
        auto answer = test::call_json(router, command, args);
        EXPECT_EQ(answer.status, 200) << answer.body;
        return test::body_json(answer);
    }
};

TEST_F(dialog_fixture, ScriptedAnswersComeInOrderAndPickedPathsJoinTheAllowList) {
    // The four answers go to the first save, the second save, confirm and open, in that order;
    // message takes none. If message did take one, confirm would get the path meant for open.
    dialogs.push_answers({"/srv/out/report.pdf", nullptr, true, "/srv/in/backup.rwpx"});
    json save_args = {{"defaultPath", "Jane_Report.pdf"},
                      {"filters", {{{"name", "PDF"}, {"extensions", {"pdf"}}}}},
                      {"title", "Save PDF Report"}};
    EXPECT_EQ(ask("plugin:dialog|save", save_args), "/srv/out/report.pdf");
    // Choosing a file in the dialog is what permits later file commands to touch it.
    EXPECT_TRUE(picked.contains("/srv/out/report.pdf"));
    EXPECT_EQ(ask("plugin:dialog|save", save_args), nullptr) << "dismissed";
    EXPECT_EQ(ask("plugin:dialog|message", {{"message", "Saved"}}), nullptr) << "takes no scripted answer";
    EXPECT_EQ(ask("plugin:dialog|confirm", {{"message", "Export?"}, {"kind", "warning"}}), true);
    EXPECT_EQ(ask("plugin:dialog|open", {{"multiple", false}, {"filters", json::array()}}), "/srv/in/backup.rwpx");
    EXPECT_TRUE(picked.contains("/srv/in/backup.rwpx"));
    EXPECT_FALSE(picked.contains("/srv/in/other.rwpx"));
    // Nothing scripted any more: dismiss and decline, never act for the user.
    EXPECT_EQ(ask("plugin:dialog|open", json::object()), nullptr);
    EXPECT_EQ(ask("plugin:dialog|confirm", {{"message", "Delete?"}}), false);
}

TEST_F(dialog_fixture, MalformedArgumentsAreRefusedBeforeAnyDialog) {
    // One answer waits in the queue, so a refused call that still opened a dialog would show as a
    // missing answer.
    dialogs.push_answers({"/srv/x.pdf"});
    // The faults are filters that are no list, a filter without extensions, a numeric extension, a
    // numeric title and a multiple that is no boolean.
    for (const json& args :
         {json{{"filters", "pdf"}}, json{{"filters", {{{"name", "PDF"}}}}},
          json{{"filters", {{{"name", "PDF"}, {"extensions", {1}}}}}}, json{{"title", 5}}, json{{"multiple", "yes"}}}) {
        EXPECT_EQ(test::call_json(router, "plugin:dialog|save", args).status, 400) << args.dump();
    }
    EXPECT_EQ(dialogs.pending(), 1u) << "no refused call consumed an answer";
}
