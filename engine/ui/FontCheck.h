// Checks a TrueType font file before stb_truetype reads it. stb trusts every offset,
// count and index in a font, so a truncated or damaged file makes it read outside the
// buffer, recurse without end or assert. Font::FromBytes calls this once per file; only
// a font that passes is handed to stb, and then every read stb makes stays inside it.
// TrueType outlines only (a glyf table); collections and CFF outlines are refused.
#pragma once
#include <cstddef>
#include <string>

namespace dl::font_check {

struct Facts {
    int numGlyphs = 0;  // glyph indices from the character map must be clamped below this
};

// Empty when the font is safe for stb to read; otherwise what is wrong with it, in a
// few words ("table glyf runs past the end of the file").
std::string Check(const unsigned char* data, std::size_t size, Facts& facts);

// Limits on a single glyph, far above what real fonts need (DejaVu's largest glyphs
// have a few hundred points), so that one glyph cannot cost seconds or megabytes.
constexpr int kMaxGlyphVertices = 1 << 14;
constexpr int kMaxGlyphParts = 4096;  // glyph outlines read to build one glyph
constexpr long long kMaxGlyphCost = 1 << 20;  // vertices copied to build one glyph
constexpr int kMaxComponentDepth = 8;

}  // namespace dl::font_check
