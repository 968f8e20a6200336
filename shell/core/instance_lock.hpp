#pragma once
// One running copy of the program per data folder. The first copy holds an
// exclusive lock on a file in the folder for as long as it runs; the kernel
// releases it when the process ends, however it ends (SIGKILL included), so
// a killed copy never blocks the next start. The window and the test host
// take the same lock, so neither runs beside the other on one folder.

#include <filesystem>

#include "result.hpp"

namespace ridgeward::shell {

class instance_lock {
public:
    // The lock file's name inside the data folder.
    static constexpr const char* file_name = "ridgeward.lock";

    enum class state {
        held,         // this process holds the lock
        taken,        // another running process holds it
        unavailable,  // the folder allows no lock file (read-only); nothing is held
    };

    // Tries once, without waiting. An error only for an unexpected failure.
    static result<instance_lock> acquire(const std::filesystem::path& folder);

    instance_lock(instance_lock&& other) noexcept;
    instance_lock& operator=(instance_lock&& other) noexcept;
    instance_lock(const instance_lock&) = delete;
    instance_lock& operator=(const instance_lock&) = delete;
    ~instance_lock();

    [[nodiscard]] state current() const { return state_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    instance_lock(state held, int fd, std::filesystem::path path) : state_(held), fd_(fd), path_(std::move(path)) {}

    state state_;
    int fd_;
    std::filesystem::path path_;
};

}  // namespace ridgeward::shell
