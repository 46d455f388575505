// Fuzz target for font files: any bytes are either refused with a reason or give a
// font whose metrics, kerning and glyph bitmaps can all be read, at several sizes,
// without reading outside the file, asserting or running away.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (dl::Log::SetEchoToStderr(false), true);
    (void)quiet;
    std::string error;
    auto font = dl::Font::FromBytes(std::string(reinterpret_cast<const char*>(data), size), "fuzz.ttf", error);
    if (!font) return 0;
    // Latin, the replacement character, a character past the basic plane, and
    // code points no font maps.
    static constexpr int kCodepoints[] = {'A', 'g', ' ', '0', 0xE9, 0xFFFD, 0x1F600, 0x10FFFF, -1, 0x110000};
    float sum = font->Ascent(20) + font->Descent(20) + font->LineGap(20);
    for (int c : kCodepoints) {
        sum += font->Advance(c, 20) + font->Kerning('A', c, 20) + font->Kerning(c, 'V', 20);
        for (int px : {1, 13, 64, 512}) sum += static_cast<float>(font->GetGlyph(c, px).width);
    }
    // A glyph chosen by the input itself reaches glyphs the fixed list misses.
    if (size >= 2) font->GetGlyph(data[size - 1] | data[size - 2] << 8, 24);
    return sum == -1.2345f;  // keeps the reads from being optimised away
}
