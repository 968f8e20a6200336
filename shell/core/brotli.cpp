#include "brotli.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>

namespace ridgeward::shell {

result<std::string> brotli_compress(std::string_view input) {
    std::string output(BrotliEncoderMaxCompressedSize(input.size()), '\0');
    std::size_t written = output.size();
    if (input.empty()) {
        // The encoder's bound is 0 for empty input, but a stream needs a byte.
        output.assign(1, '\0');
        written = 1;
    }
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, input.size(),
                               reinterpret_cast<const uint8_t*>(input.data()), &written,
                               reinterpret_cast<uint8_t*>(output.data()))) {
        return error::failed("Brotli compression failed", "brotli");
    }
    output.resize(written);
    return output;
}

result<std::string> brotli_decompress(std::string_view compressed, std::size_t original_size) {
    std::string output(original_size, '\0');
    std::size_t decoded = original_size;
    // Decoding into a buffer of exactly the known size also catches a stream
    // that would grow past it.
    auto state = BrotliDecoderDecompress(compressed.size(), reinterpret_cast<const uint8_t*>(compressed.data()),
                                         &decoded, reinterpret_cast<uint8_t*>(output.data()));
    if (state != BROTLI_DECODER_RESULT_SUCCESS || decoded != original_size) {
        return error::failed("Stored file is corrupt", "brotli");
    }
    return output;
}

}  // namespace ridgeward::shell
