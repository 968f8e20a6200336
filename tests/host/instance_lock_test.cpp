/*
 * Checks that a lock on a data folder has one holder at a time, within one process and across two,
 * and that it is given up when its owner goes out of scope or is killed. The tests keep one lock
 * alive and probe the folder through acquired_state, which takes a lock of its own.
 */
#include "shell/core/instance_lock.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "service_harness.hpp"

using namespace ridgeward;
using state = shell::instance_lock::state;
namespace fs = std::filesystem;

namespace {

// The probe's lock ends on return, so a probe that got the folder leaves it free for the next
// check. Finding the folder taken is still an ok() result and shows in the state; an error fails
// the test and reads as unavailable.
state acquired_state(const fs::path& folder) {
    auto lock = shell::instance_lock::acquire(folder);
    EXPECT_TRUE(lock.ok()) << (lock.ok() ? "" : lock.err().message);
    return lock.ok() ? lock->current() : state::unavailable;
}

}  // namespace

// Guards against a second copy running on a data folder that another copy already uses.
TEST(InstanceLock, OneHolderPerFolderUntilItLetsGo) {
    test::temp_home home;
    fs::create_directories(home.paths.app_data);
    fs::create_directories(home.root / "other");
    {
        auto first = shell::instance_lock::acquire(home.paths.app_data);
        ASSERT_TRUE(first.ok());
        EXPECT_EQ(first->current(), state::held);
        EXPECT_EQ(first->path(), home.paths.app_data / "ridgeward.lock");
        EXPECT_EQ(acquired_state(home.paths.app_data), state::taken) << "a second holder in the same folder";
        EXPECT_EQ(acquired_state(home.root / "other"), state::held) << "another folder is free";
    }
    EXPECT_EQ(acquired_state(home.paths.app_data), state::held) << "free again once the first one let go";
}

// Guards against a killed copy leaving a lock that blocks the next start.
TEST(InstanceLock, AKilledHolderLeavesNothingThatBlocks) {
    test::temp_home home;
    fs::create_directories(home.paths.app_data);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = shell::instance_lock::acquire(home.paths.app_data);
        // The byte goes out after the acquire, so the parent cannot probe the folder before the
        // child has it.
        char held = lock.ok() && lock->current() == state::held ? 'y' : 'n';
        (void)::write(ready[1], &held, 1);
        // The child never returns from here, so no destructor gives up the lock before SIGKILL.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(held, 'y');
    EXPECT_EQ(acquired_state(home.paths.app_data), state::taken);
    ::kill(child, SIGKILL);
    int status = 0;
    // Sending the signal does not wait for the child to die. Without this wait the probe could run
    // first and still find the folder taken.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(acquired_state(home.paths.app_data), state::held);
}
