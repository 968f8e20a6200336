#include "instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace ridgeward::shell {
namespace {

bool is_read_only_failure(int code) {
    return code == EACCES || code == EPERM || code == EROFS;
}

// The descriptor must not reach child processes (WebKit's helpers outlive a
// killed window for a while and would keep the lock with them).
int open_lock_file(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A read-only folder may still hold the file from an earlier run, and
    // flock needs no write access.
    if (fd < 0 && is_read_only_failure(errno)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd;
}

}  // namespace

result<instance_lock> instance_lock::acquire(const std::filesystem::path& folder) {
    auto path = folder / file_name;
    int fd = open_lock_file(path);
    if (fd < 0) {
        if (is_read_only_failure(errno)) return instance_lock(state::unavailable, -1, path);
        return error::failed("Cannot open " + path.string() + ": " + std::strerror(errno), "instance");
    }
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) return instance_lock(state::held, fd, path);
    int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK) return instance_lock(state::taken, -1, path);
    return error::failed("Cannot lock " + path.string() + ": " + std::strerror(code), "instance");
}

instance_lock::instance_lock(instance_lock&& other) noexcept
    : state_(other.state_), fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

instance_lock& instance_lock::operator=(instance_lock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        state_ = other.state_;
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

instance_lock::~instance_lock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace ridgeward::shell
