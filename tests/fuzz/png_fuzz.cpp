// Fuzz target for texture files: any bytes either decode to a picture no larger
// than the texture limit, with exactly width x height RGBA pixels, or are refused
// with a reason; nothing crashes and no forged header makes it allocate more.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/ImageCodec.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    std::string error;
    if (dl::image_codec::DecodePng(bytes, dl::Texture::kMaxSide, w, h, rgba, error)) {
        if (w <= 0 || h <= 0 || w > dl::Texture::kMaxSide || h > dl::Texture::kMaxSide ||
            rgba.size() != static_cast<std::size_t>(w) * h * 4)
            std::abort();
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
