#include "engine/render/ImageCodec.h"

#include <cstring>
#include <limits>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace dl::image_codec {

bool DecodePng(const std::vector<unsigned char>& bytes, int maxSide, int& width, int& height,
               std::vector<unsigned char>& rgba, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "empty or too large";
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
