#pragma once
// "plugin:fs|read_file" {path, maxBytes?} -> the file's bytes; a file of
//   more than maxBytes is refused (413) before any of it is read;
// "plugin:fs|write_file": the bytes as the body, the path percent-encoded in
//   X-Ridgeward-Path and options as JSON in X-Ridgeward-Options
//   ({"append": bool, "create": bool}; both optional);
// "plugin:fs|remove" {path, options: {recursive}};
// "plugin:fs|rename" {oldPath, newPath}: moves a file (or folder, or link)
//   to a new name and never replaces what stands there already.
// Every path passes the file scope first. A write replaces the file
// atomically, so a failed write leaves the old file as it was; it goes
// through a symbolic link to the link's target and refuses a read-only file.
// Reads and writes refuse anything that is not a regular file (a FIFO, a
// socket, a device, a folder) without waiting on it.
// Commands run one after another on the service's own thread.

#include "fs_scope.hpp"
#include "shell/core/service.hpp"
#include "task_queue.hpp"

namespace ridgeward::shell {

class fs_service : public service {
public:
    fs_service(const app_paths& paths, const picked_paths& picked) : scope_(paths, picked) {}

    [[nodiscard]] std::string_view name() const override { return "fs"; }
    void register_commands(command_router& router) override;

private:
    [[nodiscard]] result<reply> read_file(const request& req) const;
    [[nodiscard]] result<reply> write_file(const request& req) const;
    [[nodiscard]] result<reply> remove(const request& req) const;
    [[nodiscard]] result<reply> rename(const request& req) const;

    fs_scope scope_;
    task_queue worker_;  // last: joined before the scope goes
};

// Writes `bytes` to a new file beside `target` and renames it over the
// target. The new file keeps the mode of the file it replaces (0600 when new).
// Old temporary files of earlier writes killed half-way in that folder are
// removed first.
status replace_file_atomically(const std::filesystem::path& target, const std::string& bytes);

}  // namespace ridgeward::shell
