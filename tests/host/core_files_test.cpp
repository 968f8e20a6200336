#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/core_files.hpp"

namespace {

// Guards against a crash of the window, or of a web process it started,
// writing the key and plain texts to disk as a core file.
TEST(CoreFiles, TheLimitIsZeroSoftAndHardAndChildrenInheritIt) {
    // In a child, so this test process keeps its own limit.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit generous{RLIM_INFINITY, RLIM_INFINITY};
        setrlimit(RLIMIT_CORE, &generous);  // as a shell with "ulimit -c unlimited" would start it
        if (!ridgeward::host::forbid_core_files()) std::_Exit(10);
        pid_t grandchild = fork();
        if (grandchild == 0) {
            rlimit seen{};
            getrlimit(RLIMIT_CORE, &seen);
            std::_Exit(seen.rlim_cur == 0 && seen.rlim_max == 0 ? 0 : 11);
        }
        int status = 0;
        waitpid(grandchild, &status, 0);
        std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: not set, 11: not inherited";
}

}  // namespace
