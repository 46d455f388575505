#include "engine/render/ImageCodec.h"

#include <cstdint>
#include <cstring>
#include <limits>

// The implementations come from Debian's libstb.
#include <stb_image.h>
#include <stb_image_write.h>

namespace dl::image_codec {
namespace {
// stb grows its buffer to a chunk's stated length before it reads the chunk, so a
// forged length in a file of a few bytes would cost gigabytes: every chunk must fit
// in the bytes that are there, up to the closing IEND.
bool ChunksFit(const std::vector<unsigned char>& bytes, std::string& error) {
    std::size_t at = 8;
    while (at < bytes.size()) {
        if (bytes.size() - at < 12) {
            error = "cut short in a chunk header at byte " + std::to_string(at);
            return false;
        }
        const std::uint32_t length = std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
                                     std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length > bytes.size() - at - 12) {
            error = "chunk at byte " + std::to_string(at) + " runs past the end of the file";
            return false;
        }
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    error = "ends without its IEND chunk";
    return false;
}
}  // namespace

bool DecodePng(const std::vector<unsigned char>& bytes, int maxSide, int& width, int& height,
               std::vector<unsigned char>& rgba, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "empty or too large";
        return false;
    }
    // libstb reads many formats; textures are PNG only, so nothing else gets that far.
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        error = "not a PNG file";
        return false;
    }
    int channels = 0;
    const int size = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
        error = std::string("not a readable PNG (") + stbi_failure_reason() + ")";
        return false;
    }
    // Checked before decoding, so a forged header cannot make us allocate gigabytes.
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) {
        error = std::to_string(width) + "x" + std::to_string(height) + " is larger than " + std::to_string(maxSide) +
                " on a side";
        return false;
    }
    if (!ChunksFit(bytes, error)) return false;
    unsigned char* data = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
    if (!data) {
        error = std::string("could not be decoded (") + stbi_failure_reason() + ")";
        return false;
    }
    rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
    stbi_image_free(data);
    return true;
}

bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba) {
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace dl::image_codec
