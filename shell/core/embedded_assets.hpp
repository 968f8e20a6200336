#pragma once
// The page build (dist/) compiled into the program. Defined by the source
// that tools/embed_assets generates at build time.

#include <span>

#include "stored_files.hpp"

namespace ridgeward::shell {

std::span<const stored_file> embedded_assets();

}  // namespace ridgeward::shell
