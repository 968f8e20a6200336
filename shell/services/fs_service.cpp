#include "fs_service.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>  // renameat2
#include <cstring>
#include <limits>

#include "options_header.hpp"

namespace ridgeward::shell {

namespace {
namespace fs = std::filesystem;
constexpr const char* where = "fs";

error os_error(const std::string& doing, int code) {
    if (code == ENOENT) return error::not_found(doing + ": no such file or folder", where);
    if (code == EACCES || code == EPERM) return error::forbidden(doing + ": permission denied", where);
    return error::failed(doing + ": " + std::strerror(code), where);
}

result<std::string> path_argument(const json& args, const char* name = "path") {
    auto path = args.find(name);
    if (path == args.end() || !path->is_string()) {
        return error::bad_request(std::string(name) + " must be a text", where);
    }
    return path->get<std::string>();
}

// Makes a change of the folder's entries (a rename, a new file) durable.
void sync_folder(const fs::path& folder) {
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// rename(2) that fails with EEXIST instead of replacing the target. Where
// the file system cannot promise that, the check comes just before the
// rename (the program's own folders hold no other writer).
int rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(to, ignored))) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// A write goes to ".<name>.rw-tmp-XXXXXX" beside its target first.
constexpr std::string_view temp_marker = ".rw-tmp-";
constexpr std::size_t temp_suffix_size = 6;  // mkstemp's XXXXXX
// Younger temporary files may belong to a write still under way in another
// instance of the program.
constexpr auto stale_after = std::chrono::minutes(10);

bool is_own_temporary(const std::string& name) {
    auto marker = name.rfind(temp_marker);
    return name.starts_with('.') && marker != std::string::npos && marker > 0 &&
           name.size() == marker + temp_marker.size() + temp_suffix_size;
}

// Removes temporary files that a write killed half-way left in `folder`.
void sweep_stale_temporaries(const fs::path& folder) {
    std::error_code failure;
    auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator entries(folder, failure), end; !failure && entries != end; entries.increment(failure)) {
        std::error_code ignored;
        if (!is_own_temporary(entries->path().filename().string()) || !entries->is_regular_file(ignored)) continue;
        auto written = fs::last_write_time(entries->path(), ignored);
        if (!ignored && now - written > stale_after) fs::remove(entries->path(), ignored);
    }
}

// Root may write anything, so the mode bits say whether the user meant the
// file to stay as it is.
bool is_read_only(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return false;
    return (info.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0;
}

// A FIFO, socket, device or folder is no file the page can mean: opening a
// FIFO waits for a writer (holding the service's one worker for good) and a
// device may never end.
error not_a_regular_file(const std::string& doing) {
    return error::bad_request(doing + ": not a regular file", where);
}

error too_large(const std::string& doing, std::size_t max_bytes) {
    return error{413, doing + ": it is larger than the limit of " + std::to_string(max_bytes) + " bytes", where};
}

constexpr std::size_t no_size_limit = std::numeric_limits<std::size_t>::max();

// Reads a regular file whole, refusing one of more than `max_bytes` before
// reading any of it (or once it has grown past them). Opened without
// blocking, and checked again on the open descriptor, so a node swapped in
// after the first look cannot hold the worker either.
result<std::string> read_regular_file(const fs::path& file, const std::string& doing,
                                      std::size_t max_bytes = no_size_limit) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return os_error(doing, errno);
    if (!S_ISREG(info.st_mode)) return not_a_regular_file(doing);
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return too_large(doing, max_bytes);
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return os_error(doing, errno);
    struct closer {  // NOLINT(cppcoreguidelines-special-member-functions): this scope's guard, never copied
        int fd;
        ~closer() { ::close(fd); }
    } close_on_exit{fd};
    if (::fstat(fd, &info) != 0) return os_error(doing, errno);
    if (!S_ISREG(info.st_mode)) return not_a_regular_file(doing);
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return too_large(doing, max_bytes);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return os_error(doing, errno);
        if (got == 0) return bytes;
        if (static_cast<std::size_t>(got) > max_bytes - bytes.size()) return too_large(doing, max_bytes);
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
}  // namespace

status replace_file_atomically(const fs::path& target, const std::string& bytes) {
    sweep_stale_temporaries(target.parent_path());
    std::string temp =
        (target.parent_path() / ("." + target.filename().string() + std::string(temp_marker) + "XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return os_error("Could not write the file", errno);
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd, existing.st_mode & 07777);

    bool ok = write_all(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    int code = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) {
        sync_folder(target.parent_path());
        return success();
    }
    code = ok ? errno : code;
    ::unlink(temp.c_str());
    return os_error("Could not write the file", code);
}

void fs_service::register_commands(command_router& router) {
    router.add("plugin:fs|read_file",
               queued_request_handler(worker_, [this](const request& r) { return read_file(r); }));
    router.add("plugin:fs|write_file",
               queued_request_handler(worker_, [this](const request& r) { return write_file(r); }));
    router.add("plugin:fs|remove", queued_request_handler(worker_, [this](const request& r) { return remove(r); }));
    router.add("plugin:fs|rename", queued_request_handler(worker_, [this](const request& r) { return rename(r); }));
}

result<reply> fs_service::read_file(const request& req) const {
    auto args = req.json_args();
    if (!args) return args.err();
    auto path = path_argument(*args);
    if (!path) return path.err();
    std::size_t max_bytes = no_size_limit;
    if (auto limit = args->find("maxBytes"); limit != args->end() && !limit->is_null()) {
        if (!limit->is_number_unsigned()) return error::bad_request("maxBytes must be a whole number of bytes", where);
        max_bytes = static_cast<std::size_t>(limit->get<std::uint64_t>());
    }
    auto target = scope_.check_target(*path);
    if (!target) return target.err();
    auto bytes = read_regular_file(*target, "Could not read the file", max_bytes);
    if (!bytes) return bytes.err();
    return reply::of_bytes(std::move(*bytes));
}

result<reply> fs_service::write_file(const request& req) const {
    auto encoded = req.header("x-ridgeward-path");
    if (!encoded) return error::bad_request("X-Ridgeward-Path header is missing", where);
    auto path = percent_decode(*encoded);
    if (!path) return path.err();
    auto options = options_header(req, where);
    if (!options) return options.err();
    for (const char* flag : {"append", "create"}) {
        if (options->contains(flag) && !(*options)[flag].is_boolean()) {
            return error::bad_request(std::string(flag) + " must be true or false", where);
        }
    }
    bool append = options->value("append", false);
    bool create = options->value("create", true);

    // A link is written through: its target is replaced, the link stays.
    auto target = scope_.check_target(*path);
    if (!target) return target.err();
    std::error_code failure;
    if (!fs::is_directory(target->parent_path(), failure)) {
        return error::not_found("Could not write the file: its folder does not exist", where);
    }
    // Only a regular file is replaced: the rename would put a file in place
    // of the user's FIFO, socket or device, and appending would read it.
    bool exists = fs::exists(*target, failure);
    if (exists && !fs::is_regular_file(*target, failure)) return not_a_regular_file("Could not write the file");
    if (!exists && !create) return error::not_found("Could not write the file: it does not exist", where);
    if (exists && is_read_only(*target)) return os_error("Could not write the file", EACCES);

    std::string bytes = req.body;
    if (append && exists) {
        auto old = read_regular_file(*target, "Could not write the file");
        if (!old) return old.err();
        bytes = std::move(*old) + bytes;
    }
    if (auto written = replace_file_atomically(*target, bytes); !written) return written.err();
    return reply::of_json(nullptr);
}

result<reply> fs_service::remove(const request& req) const {
    auto args = req.json_args();
    if (!args) return args.err();
    auto path = path_argument(*args);
    if (!path) return path.err();
    bool recursive = false;
    if (auto options = args->find("options"); options != args->end() && !options->is_null()) {
        if (!options->is_object()) return error::bad_request("options must be an object", where);
        if (auto flag = options->find("recursive"); flag != options->end() && !flag->is_null()) {
            if (!flag->is_boolean()) return error::bad_request("recursive must be true or false", where);
            recursive = flag->get<bool>();
        }
    }
    auto target = scope_.check(*path);
    if (!target) return target.err();
    std::error_code failure;
    if (!fs::exists(fs::symlink_status(*target, failure))) {
        return error::not_found("Could not remove: no such file or folder", where);
    }
    if (recursive) {
        fs::remove_all(*target, failure);
    } else {
        fs::remove(*target, failure);
    }
    if (failure) return os_error("Could not remove", failure.value());
    return reply::of_json(nullptr);
}

result<reply> fs_service::rename(const request& req) const {
    auto args = req.json_args();
    if (!args) return args.err();
    auto from_path = path_argument(*args, "oldPath");
    if (!from_path) return from_path.err();
    auto to_path = path_argument(*args, "newPath");
    if (!to_path) return to_path.err();
    // A link is renamed itself, as rename(2) does; its target stays where it is.
    auto from = scope_.check(*from_path);
    if (!from) return from.err();
    auto to = scope_.check(*to_path);
    if (!to) return to.err();
    if (int code = rename_without_replacing(*from, *to); code != 0) {
        if (code == EEXIST) return error{409, "Could not rename: " + to->string() + " already exists", where};
        return os_error("Could not rename", code);
    }
    sync_folder(to->parent_path());
    return reply::of_json(nullptr);
}

}  // namespace ridgeward::shell
