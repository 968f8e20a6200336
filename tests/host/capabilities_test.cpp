/*
 * Checks the table of commands the page may call from two sides. The first test asks the
 * capability check about single commands and expects status 403 for a refusal; the second walks
 * the whole table and looks up each entry in a router filled by the real services.
 */
#include "host/capabilities.hpp"

#include <gtest/gtest.h>

#include "service_stack.hpp"

using namespace ridgeward;

// The match must be exact: a trailing space, upper case or an empty name is refused like an
// unknown command.
TEST(MainCapability, GrantsThePageCommandsAndRefusesEverythingElse) {
    struct {
        const char* command;
        bool granted;
    } cases[] = {
        {"plugin:sql|load", true},
        {"plugin:sql|execute", true},
        {"plugin:fs|write_file", true},
        {"plugin:fs|rename", true},
        {"plugin:http|fetch_cancel_body", true},
        {"plugin:pdf|protect", true},
        {"plugin:app|version", true},
        {"plugin:event|listen", true},
        {"plugin:store|get", true},
        {"plugin:biometric|is_available", false},
        {"plugin:window|close", false},
        {"plugin:window|set_size", false},
        {"plugin:fs|copy_file", false},
        {"plugin:shell|execute", false},
        {"plugin:sql|load ", false},
        {"PLUGIN:SQL|LOAD", false},
        {"", false},
    };
    for (const auto& c : cases) {
        auto checked = host::check_main_capability(c.command);
        EXPECT_EQ(checked.ok(), c.granted) << c.command;
        // The error exists only on a refusal, so it is read behind this check.
        if (!checked.ok()) {
            EXPECT_EQ(checked.err().status, 403);
        }
    }
}

// Every granted command is answered by some service or by the shell's own
// commands; nothing in the table points at a missing handler.
TEST(MainCapability, EveryGrantedServiceCommandIsRegistered) {
    test::service_stack stack;
    // Without this the granted event commands would be reported as unregistered.
    stack.events.register_commands(stack.router);
    for (auto command : host::main_capability()) {
        if (command == "plugin:app|version") continue;  // the shell's own
        EXPECT_TRUE(stack.router.has(std::string(command))) << command;
    }
}
