// The native floor for decrypt.bench.mjs: the same stored values opened in
// C++ with OpenSSL (one reused cipher context, the key set once), each with
// its Base64 decoding and the copy into a string, as a native host command
// would do it. Prints JSON: {"microsPerValue": ...}.
//
//   decrypt_native VALUES_FILE HEX_KEY   (one stored value per line)

#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Gives the 6-bit value of one Base64 character, so 'a' is 26 and '/' is 63. '=' gives -1 like any
// foreign character, which is why decode tests for padding before it calls this.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Padded standard Base64 into out; false on anything else.
bool decode(const char* text, size_t length, std::vector<unsigned char>& out) {
    // The caller reuses out for each value; clear keeps the capacity, so later values seldom
    // allocate.
    out.clear();
    // Empty text passes: the loop does not run and out stays empty.
    if (length % 4 != 0) return false;
    for (size_t at = 0; at < length; at += 4) {
        int a = sextet(text[at]), b = sextet(text[at + 1]);
        // '=' counts as zero bits in the last two places only; in the first two, sextet returns -1
        // and the group is refused.
        int c = text[at + 2] == '=' ? 0 : sextet(text[at + 2]);
        int d = text[at + 3] == '=' ? 0 : sextet(text[at + 3]);
        // Valid values are 0 to 63, and -1 has its sign bit set, so the OR is negative as soon as
        // one of the four is.
        if ((a | b | c | d) < 0) return false;
        // "TWFu" gives 19, 22, 5 and 46, packed to 0x4D616E, whose three bytes are "Man".
        unsigned triple = (unsigned(a) << 18) | (unsigned(b) << 12) | (unsigned(c) << 6) | unsigned(d);
        out.push_back(static_cast<unsigned char>(triple >> 16));
        if (text[at + 2] != '=') out.push_back(static_cast<unsigned char>(triple >> 8));
        if (text[at + 3] != '=') out.push_back(static_cast<unsigned char>(triple));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: decrypt_native VALUES_FILE HEX_KEY\n");
        return 2;
    }
    std::vector<std::string> values;
    std::ifstream file(argv[1]);
    for (std::string line; std::getline(file, line);) values.push_back(line);
    std::array<unsigned char, 32> key{};
    for (size_t i = 0; i < key.size(); i++)
        key[i] = static_cast<unsigned char>(std::stoi(std::string(argv[2] + 2 * i, 2), nullptr, 16));

    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // Sets cipher and key without an IV. The calls in the loop pass null for both, which keeps the
    // expanded key and changes only the IV.
    EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key.data(), nullptr);
    std::vector<unsigned char> iv, cipher, plain;
    size_t characters = 0;
    // Reading the file and setting up the key stay outside the measured time.
    auto started = std::chrono::steady_clock::now();
    for (const std::string& value : values) {
        size_t colon = value.find(':');
        if (colon == std::string::npos || !decode(value.data(), colon, iv) ||
            !decode(value.data() + colon + 1, value.size() - colon - 1, cipher)) {
            std::fprintf(stderr, "not a stored value\n");
            return 1;
        }
        // AES-CBC reads exactly 16 IV bytes, whatever length was decoded.
        iv.resize(16, 0);
        // EVP_DecryptUpdate may need up to one block more room than its input.
        plain.resize(cipher.size() + 16);
        int written = 0, last = 0;
        if (EVP_DecryptInit_ex(context, nullptr, nullptr, nullptr, iv.data()) != 1 ||
            EVP_DecryptUpdate(context, plain.data(), &written, cipher.data(), static_cast<int>(cipher.size())) != 1 ||
            EVP_DecryptFinal_ex(context, plain.data() + written, &last) != 1) {
            std::fprintf(stderr, "a value does not decrypt\n");
            return 1;
        }
        std::string text(reinterpret_cast<const char*>(plain.data()), static_cast<size_t>(written + last));
        characters += text.size();
    }
    double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    EVP_CIPHER_CTX_free(context);
    // Also ends the run for a file without values, so the division below never has a zero divisor.
    if (characters == 0) return 1;
    std::printf("{\"microsPerValue\": %.4f}\n", micros / static_cast<double>(values.size()));
    return 0;
}
