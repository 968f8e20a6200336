/*
 * Sends addresses through the "plugin:shell|open" command to a service whose launcher is a
 * function of the test, so no desktop program starts. An address that passes the service's check
 * reaches the launcher, a refused one must not, and a launcher's error becomes the answer of the
 * command.
 */
#include "shell/services/opener_service.hpp"

#include "service_harness.hpp"

using namespace ridgeward;

TEST(OpenerService, HandsOnlyWebMailAndPhoneAddressesToTheDesktop) {
    std::vector<std::string> launched;
    shell::opener_service opener([&](const std::string& address) -> shell::status {
        launched.push_back(address);
        return shell::success();
    });
    shell::command_router router;
    opener.register_commands(router);
    struct {
        std::string address;
        bool opens;
    } cases[] = {
        {"https://ridgeward.example/download", true},
        {"http://example.com", true},
        {"mailto:support@kelvane.example", true},
        {"tel:+15551234", false},  // "+" is not a word character
        {"tel:15551234", true},
        {"HTTPS://example.com", false},
        {"https://", false},
        {"https://a", false},
        {"file:///etc/passwd", false},
        {"/home/user/report.pdf", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/x", false},
        {"smb://host/share", false},
        {"https://x.example/\nrm -rf", false},
        // A mail link carries the address and a plain subject and body, nothing a mail program would act on.
        {"mailto:support@kelvane.example?subject=Ridgeward%201.14.0&body=Hello", true},
        {"mailto:support@kelvane.example?SUBJECT=Hi", true},
        {"mailto:support@kelvane.example?attach=/home/user/.ssh/id_rsa", false},
        {"mailto:support@kelvane.example?subject=Hi&attachment=%2Fetc%2Fpasswd", false},
        {"mailto:support@kelvane.example?cc=other@example.com", false},
        {"mailto:support@kelvane.example?subject=a&subject=b", false},
        {"mailto:a@example.com,b@example.com", false},
        {"mailto:support@kelvane.example?subject=Hi&", false},
        {"mailto:support@kelvane.example#x", false},
        {"mailto:support", false},
    };
    for (const auto& c : cases) {
        // The recorder is shared by the cases, so an address launched earlier would otherwise
        // count for this one.
        launched.clear();
        auto answer = test::call_json(router, "plugin:shell|open", {{"path", c.address}});
        EXPECT_EQ(answer.status == 200, c.opens) << c.address << ": " << answer.body;
        // Checked besides the status, since an error answer alone would not show that the launcher
        // was left alone.
        EXPECT_EQ(launched.size(), c.opens ? 1u : 0u) << c.address;
    }
    // Arguments without "path" are a bad request and get 400.
    EXPECT_EQ(test::call_json(router, "plugin:shell|open", {{"with", "x"}}).status, 400);
}

TEST(OpenerService, ALauncherFailureIsTheCommandsFailure) {
    shell::opener_service opener([](const std::string&) -> shell::status {
        return shell::error::failed("Could not open the address: no handler", "shell");
    });
    shell::command_router router;
    opener.register_commands(router);
    auto answer = test::call_json(router, "plugin:shell|open", {{"path", "https://example.com"}});
    EXPECT_EQ(answer.status, 500);
    // The launcher's message reaches the caller word for word, with status 500 to tell it from the
    // 400 for bad arguments.
    EXPECT_EQ(answer.body, "Could not open the address: no handler");
}
