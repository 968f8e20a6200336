/*
 * Draws random bytes from the kernel as hex text and compares two secrets in a way that does not
 * depend on where they differ.
 */
#include "secrets.hpp"

#include <sys/random.h>

#include <cerrno>
#include <vector>

namespace ridgeward::shell {

std::optional<std::string> random_hex(std::size_t bytes) {
    std::vector<unsigned char> random(bytes);
    std::size_t filled = 0;
    while (filled < bytes) {
        // One call may give fewer bytes than asked or be interrupted by a signal, so the loop goes
        // on from what is filled.
        ssize_t got = getrandom(random.data() + filled, bytes - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return std::nullopt;
        filled += static_cast<std::size_t>(got);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes * 2);
    for (unsigned char byte : random) {
        // High half first: byte 0xaf becomes "af".
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

bool same_secret(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        // Differences are gathered instead of returned at once, so the loop runs the full length
        // for any content.
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    }
    return difference == 0;
}

}  // namespace ridgeward::shell
