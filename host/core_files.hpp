#pragma once
// The window holds the key and plain texts in memory, as do the web
// processes it starts: no crash of any of them may write a core file.

#include "shell/core/result.hpp"

namespace ridgeward::host {

// Sets this process's core-file limit, soft and hard, to zero; the processes
// it starts later inherit it and cannot raise it again (without privilege).
[[nodiscard]] shell::status forbid_core_files();

}  // namespace ridgeward::host
