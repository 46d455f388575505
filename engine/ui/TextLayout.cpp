/*
 * Turns a string into positioned glyph boxes in two passes. BreakLines measures the text and fills
 * lines_ with byte ranges and widths; Build then cuts the lines that do not fit, aligns the rest
 * and asks the font for each glyph's place in the atlas. BestFitSize runs only the measuring pass,
 * through Fits, at several sizes. Both passes must add advances and kerning alike, or the
 * alignment would use widths the glyphs do not have.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace dl {

// Needs i < s.size(). The lead byte gives the length and the first bits, and each further byte
// adds six: E2 82 AC gives 2, then 130, then 8364 (U+20AC).
int NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // A bad or cut-off sequence moves on by one byte only, so decoding picks up again at the next
    // valid lead byte.
    if (len == 0 || i + len > s.size()) { ++i; return 0xFFFD; }
    int cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char n = byte(i + k);
        if ((n >> 6) != 2) { ++i; return 0xFFFD; }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += len;
    return cp;
}

namespace {
constexpr float kSlack = 1e-3f;  // rounding room when comparing against the box
}

void TextLayout::BreakLines(const Font& font, std::string_view text, float size, float maxWidth, bool wrap) {
    lines_.clear();
    size_t i = 0;
    while (true) {
        Line line;
        line.begin = i;
        float x = 0;
        int prev = -1;
        size_t breakEnd = 0, breakNext = 0;  // last space: the line would end before it
        float breakWidth = 0;
        bool haveBreak = false, ended = false;
        while (i < text.size()) {
            size_t at = i;
            int cp = NextCodepoint(text, i);
            if (cp == '\n') {
                line.end = at;
                line.width = x;
                ended = true;
                break;
            }
            float advance = font.Advance(cp, size) + (prev >= 0 ? font.Kerning(prev, cp, size) : 0);
            // A space never triggers a wrap itself, so it may run past the box edge; the next
            // letter then breaks the line here.
            if (cp == ' ') {
                breakEnd = at;
                breakNext = i;
                breakWidth = x;
                // The condition at > line.begin keeps at least one character on each line. Without
                // it, a box narrower than one letter would loop forever.
                haveBreak = true;
            } else if (wrap && x + advance > maxWidth + kSlack && at > line.begin) {
                if (haveBreak) {
                    line.end = breakEnd;
                    line.width = breakWidth;
                    i = breakNext;
                } else {  // one word wider than the box: break between letters
                    line.end = at;
                    line.width = x;
                    i = at;
                }
                ended = true;
                break;
            }
            x += advance;
            prev = cp;
        }
        if (!ended) {
            line.end = text.size();
            line.width = x;
        }
        // Spaces at the end of a line take no room in its alignment.
        while (line.end > line.begin && text[line.end - 1] == ' ') {
            --line.end;
            line.width -= font.Advance(' ', size);
        }
        lines_.push_back(line);
        // Empty text still yields one empty line, and "a\n" yields two, the second empty.
        if (!ended || i >= text.size()) {
            if (ended && i >= text.size() && !text.empty() && text.back() == '\n') lines_.push_back(Line{i, i, 0});
            break;
        }
    }
}

float TextLayout::BlockHeight(const Font& font, const TextStyle& s, int lines) const {
    if (lines <= 0) return 0;
    float glyphHeight = font.Ascent(s.size) - font.Descent(s.size);
    // Gap and spacing count only between lines: with glyph height 20, gap 2 and spacing 1, three
    // lines take 20 + 22 * 2 = 64.
    float step = (glyphHeight + font.LineGap(s.size)) * s.lineSpacing;
    return glyphHeight + step * (lines - 1);
}

bool TextLayout::Fits(const Font& font, std::string_view text, const TextStyle& style, Vec2 box) {
    // This overwrites lines_ with the breaks for the tried size; Build breaks the text again
    // before using them. Even with wrap on, a single letter wider than the box fails the width
    // test.
    BreakLines(font, text, style.size, box.x, style.wrap);
    for (const Line& l : lines_)
        if (l.width > box.x + kSlack) return false;
    return BlockHeight(font, style, static_cast<int>(lines_.size())) <= box.y + kSlack;
}

int TextLayout::BestFitSize(const Font& font, std::string_view text, TextStyle style, Vec2 box, int minSize,
                            int maxSize) {
    minSize = std::max(minSize, 1);
    maxSize = std::max(maxSize, minSize);
    // Binary search. For 10 to 40 and a text that fits up to 27, it tries 25 (fits), 33, 29 (too
    // big), 27 (fits), 28 (too big) and returns 27.
    int lo = minSize, hi = maxSize, best = minSize;
    while (lo <= hi) {  // fitting shrinks as the size grows
        int mid = lo + (hi - lo) / 2;
        style.size = static_cast<float>(mid);
        if (Fits(font, text, style, box)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

void TextLayout::Build(Font& font, std::string_view text, const TextStyle& s, UiBox box, float pixelsPerUnit) {
    glyphs_.clear();
    Vec2 boxSize = box.Size();
    BreakLines(font, text, s.size, boxSize.x, s.wrap);
    const float ascent = font.Ascent(s.size), descent = font.Descent(s.size);
    const float step = (ascent - descent + font.LineGap(s.size)) * s.lineSpacing;

    int shown = static_cast<int>(lines_.size());
    // Lines are dropped from the end. If not even one fits, there are no glyphs and the bounds
    // stay empty.
    if (!s.overflowVertically)
        while (shown > 0 && BlockHeight(font, s, shown) > boxSize.y + kSlack) --shown;
    shownLines_ = shown;
    bounds_ = {};
    if (shown == 0) return;

    // Relies on the enum's order, three columns per row: MiddleRight is 5, so column 2 and row 1.
    int column = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    float block = BlockHeight(font, s, shown);
    // y grows upwards. In a box 100 high, a block of 42 set in the middle starts 29 below the top
    // edge.
    float top = row == 0 ? box.max.y : row == 1 ? box.max.y - (boxSize.y - block) * 0.5f : box.min.y + block;

    // Glyphs are rasterised at whole pixels, then scaled back. Size 14 at 1.3 pixels per unit
    // gives 18 pixels, so one pixel is 14 / 18 units. The floor of 1 keeps the division valid.
    int pixelSize = std::max(1, static_cast<int>(std::lround(s.size * pixelsPerUnit)));
    float unitsPerPixel = s.size / pixelSize;  // exact for the rounded raster size
    bool first = true;
    for (int li = 0; li < shown; ++li) {
        const Line& line = lines_[li];
        float baseline = top - ascent - step * li;
        float x = column == 0 ? box.min.x : column == 1 ? box.min.x + (boxSize.x - line.width) * 0.5f
                                                        : box.max.x - line.width;
        UiBox extent{{x, baseline + descent}, {x + line.width, baseline + ascent}};
        if (first) { bounds_ = extent; first = false; }
        else {
            bounds_.min = {std::min(bounds_.min.x, extent.min.x), std::min(bounds_.min.y, extent.min.y)};
            bounds_.max = {std::max(bounds_.max.x, extent.max.x), std::max(bounds_.max.y, extent.max.y)};
        }
        int prev = -1;
        for (size_t i = line.begin; i < line.end;) {
            int cp = NextCodepoint(text, i);
            if (prev >= 0) x += font.Kerning(prev, cp, s.size);
            if (cp != ' ') {
                const Font::Glyph& g = font.GetGlyph(cp, pixelSize);
                // A glyph without a bitmap adds no box, but its advance below still moves the pen.
                if (g.width > 0 && g.height > 0) {
                    LaidGlyph lg;
                    float left = x + g.left * unitsPerPixel, gTop = baseline + g.top * unitsPerPixel;
                    lg.box = {{left, gTop - g.height * unitsPerPixel}, {left + g.width * unitsPerPixel, gTop}};
                    lg.atlasX = g.x;
                    lg.atlasY = g.y;
                    lg.atlasWidth = g.width;
                    lg.atlasHeight = g.height;
                    glyphs_.push_back(lg);
                }
            }
            x += font.Advance(cp, s.size);
            prev = cp;
        }
    }
}

}  // namespace dl
