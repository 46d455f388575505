// Lays a UTF-8 string out in a box: breaks at '\n', word wrap (an over-long word breaks
// between letters), alignment, vertical truncation, and best fit (the largest size in a
// range at which the text fits). Output: one box per visible glyph in local units and
// its place in the font atlas. Buffers are kept, so equal lengths again allocate nothing.
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace dl {

class Font;

enum class TextAlignment {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

struct TextStyle {
    float size = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;
    bool overflowVertically = false;  // false: lines that do not fit the box are left out
    float lineSpacing = 1;
};

struct LaidGlyph {
    UiBox box;                       // local units
    int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;  // atlas pixels
};

class TextLayout {
public:
    // Whether the text fits the box at the style's size (every line within the width,
    // all lines within the height).
    bool Fits(const Font& font, std::string_view text, const TextStyle& style, Vec2 boxSize);
    // The largest whole size in [minSize, maxSize] at which the text fits; minSize when
    // none does (the text then overflows or is cut, never smaller).
    int BestFitSize(const Font& font, std::string_view text, TextStyle style, Vec2 boxSize, int minSize, int maxSize);
    // Places the glyphs, rasterising them at size × pixelsPerUnit pixels.
    void Build(Font& font, std::string_view text, const TextStyle& style, UiBox box, float pixelsPerUnit);

    const std::vector<LaidGlyph>& Glyphs() const { return glyphs_; }
    int LineCount() const { return shownLines_; }
    // Union of the shown lines' extents (advance widths, ascent to descent), local units.
    UiBox Bounds() const { return bounds_; }

private:
    struct Line {
        size_t begin = 0, end = 0;  // bytes, the line's visible text
        float width = 0;
    };
    void BreakLines(const Font& font, std::string_view text, float size, float maxWidth, bool wrap);
    float BlockHeight(const Font& font, const TextStyle& style, int lines) const;

    std::vector<Line> lines_;
    std::vector<LaidGlyph> glyphs_;
    int shownLines_ = 0;
    UiBox bounds_;
};

// Decodes one UTF-8 code point at `i` and moves past it; malformed bytes give U+FFFD.
int NextCodepoint(std::string_view text, size_t& i);

}  // namespace dl
