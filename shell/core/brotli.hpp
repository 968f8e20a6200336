#pragma once
// Brotli for the stored page: the build-time generator compresses each file,
// the shell decompresses it when the page asks for it.

#include <cstddef>
#include <string>
#include <string_view>

#include "result.hpp"

namespace ridgeward::shell {

// Best compression; only the build runs this.
[[nodiscard]] result<std::string> brotli_compress(std::string_view input);

// Decompresses one complete stream whose original size is known; a stream
// that is truncated, corrupt or of another size is an error.
[[nodiscard]] result<std::string> brotli_decompress(std::string_view compressed, std::size_t original_size);

}  // namespace ridgeward::shell
