// PNG decoding and encoding for Texture, on stb_image and stb_image_write. The
// only file that compiles stb, privately (static functions), so nothing else
// that bundles stb can clash with it. Rows are top first, as in the file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dl::image_codec {

// RGBA8 pixels of a PNG in memory; false with `error` for anything unreadable
// or with a side longer than maxSide.
bool DecodePng(const std::vector<unsigned char>& bytes, int maxSide, int& width, int& height,
               std::vector<unsigned char>& rgba, std::string& error);
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba);

}  // namespace dl::image_codec
