#pragma once
// What ridgeward-devhost answers on GET /__test/log: every command received,
// in order, with its arguments summarised. Secrets never enter the log:
// passwords, keys, PINs, SQL values and file contents are replaced by a
// marker before the entry is stored. Thread-safe.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "shell/core/command.hpp"

namespace ridgeward::devhost {

using shell::json;

// The arguments as logged: the JSON body with secret members redacted, or
// for a byte body its size, the target path and the redacted options.
[[nodiscard]] json summarise_arguments(const shell::request& request);

class command_log {
public:
    explicit command_log(std::size_t capacity = 2000) : capacity_(capacity) {}
    void record(const shell::request& request);
    // [{"command", "args"}...], oldest first.
    [[nodiscard]] json entries() const;

private:
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<json> entries_;
};

}  // namespace ridgeward::devhost
