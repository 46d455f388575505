// The reads checked here are exactly the ones stb_truetype makes (the tables it finds
// by their first directory entry, the character map it picks, the glyph outlines, the
// kerning lookups), each bounded by the table it belongs to, which is itself inside
// the file. Where stb would assert (an unsupported map format, a component placed by
// matching points) the font is refused instead.
#include "engine/ui/FontCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace dl::font_check {
namespace {

// A table as half-open absolute offsets into the file, not relative to the table. A sub-table
// keeps its parent's end but moves the start, as CheckCmap does for the chosen map.
struct Span {
    std::size_t begin = 0, end = 0;
    // Offset 0 is where the file's own header sits, so no table can begin there and 0 is free to
    // mean absent.
    bool Present() const { return begin != 0; }
    std::size_t Size() const { return end - begin; }
    // [at, at + n) lies inside the span.
    bool Has(std::size_t at, std::size_t n) const { return at >= begin && at <= end && n <= end - at; }
};

// One pass over one font. Run proves the directory and the fixed tables first, then the character
// map, kerning and positioning tables, then walks the glyphs. Each later step reads through
// offsets an earlier one has bounded, so the order matters. Methods return an empty string for
// success or the reason for refusal, and the first reason ends the pass.
class Checker {
public:
    // Keeps the pointer without copying, so the bytes must outlive the checker.
    Checker(const unsigned char* data, std::size_t size) : d_(data), size_(size) {}
    std::string Run(Facts& facts);

private:
    // These readers do no bounds check of their own. Callers first prove the range with Span::Has
    // or a size test. Values are big-endian: bytes 01 F4 read as 500.
    std::uint8_t U8(std::size_t at) const { return d_[at]; }
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(d_[at] << 8 | d_[at + 1]); }
    // Reinterprets the same 16 bits as signed, so FF FE gives -2. Coordinates, offsets and contour
    // counts need this.
    std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const {
        // Each high byte is widened to unsigned before shifting, because a byte promotes to signed
        // int and a value of 128 or more shifted by 24 would not fit in one.
        return static_cast<std::uint32_t>(d_[at]) << 24 | static_cast<std::uint32_t>(d_[at + 1]) << 16 |
               static_cast<std::uint32_t>(d_[at + 2]) << 8 | d_[at + 3];
    }

    // The first directory entry with the tag, as stb finds it; an absent span when
    // there is none (or its offset is 0, which stb also takes for absent).
    bool FindTable(const char* tag, Span& out, std::string& error) const;
    std::string CheckCmap(Span cmap) const;
    std::string CheckKern(Span kern) const;
    std::string CheckGpos(Span gpos) const;
    std::string CheckPairSubtable(Span gpos, std::size_t table) const;
    std::string CheckGlyph(int glyph, int depth);
    // The glyph checkers return a reason without the glyph's name, such as "is cut short", and
    // CheckGlyph puts the name in front. They also write the outline's extent straight into
    // glyphs_[index].
    std::string CheckSimpleGlyph(int glyph, std::size_t g, std::size_t end, int contours, int& vertices);
    std::string CheckCompositeGlyph(int glyph, std::size_t g, std::size_t end, int depth, int& vertices, int& parts,
                                    long long& cost, int& height);

    const unsigned char* d_;
    std::size_t size_;
    // Filled by Run before any glyph is looked at; CheckGlyph finds outlines through loca_ and
    // glyf_.
    Span head_, loca_, glyf_;
    int numGlyphs_ = 0;
    bool longLoca_ = false;

    // What is remembered about a checked glyph, so that one used by many composites is walked once
    // and its totals are simply added again.
    struct GlyphState {
        // Checking marks a glyph whose components are still being walked. Meeting it again in that
        // state means the glyph contains itself.
        enum { Unchecked, Checking, Good } state = Unchecked;
        // The count of parts includes the glyph itself, so a composite of two simple glyphs has 3.
        int vertices = 0, parts = 1;
        long long cost = 0;  // vertices stb copies to build it, its parts' included
        int height = 0;      // parts inside parts below it: how deep stb recurses for it
        bool empty = true;
        // The outline's extent in font units, meaningful only when empty is false.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // Sized once in Run, before the first CheckGlyph. References into it are held across recursive
    // calls, so it must not be resized during the walk.
    std::vector<GlyphState> glyphs_;
    // The expanded flags, one per point, of the simple glyph at hand. The buffer can be shared
    // because a simple glyph never recurses into another.
    std::vector<std::uint8_t> flags_;
};

// Returns false only for a table that leaves the file; a missing one is success with an absent
// span, and Run decides whether it was required. The directory entries are read unchecked here, so
// Run must have bounded the directory first.
bool Checker::FindTable(const char* tag, Span& out, std::string& error) const {
    out = {};
    const std::size_t count = U16(4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 12 + 16 * i;
        if (d_[at] != tag[0] || d_[at + 1] != tag[1] || d_[at + 2] != tag[2] || d_[at + 3] != tag[3]) continue;
        // Both are 32-bit in the file but held in 64 bits, so their sum cannot wrap round to a
        // small number and pass the size test.
        const std::uint64_t offset = U32(at + 8), length = U32(at + 12);
        if (offset == 0) return true;
        if (offset + length > size_) {
            error = std::string("table ") + tag + " runs past the end of the file";
            return false;
        }
        out = {static_cast<std::size_t>(offset), static_cast<std::size_t>(offset + length)};
        return true;
    }
    return true;
}

std::string Checker::CheckCmap(Span cmap) const {
    if (!cmap.Has(cmap.begin, 4)) return "character map is cut short";
    const std::size_t records = U16(cmap.begin + 2);
    if (!cmap.Has(cmap.begin + 4, 8 * records)) return "character map is cut short";
    // stb takes the last Unicode record it understands.
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t rec = cmap.begin + 4 + 8 * i;
        const int platform = U16(rec), encoding = U16(rec + 2);
        // Platform 3 with encoding 1 or 10, or platform 0 with any encoding. There is no break, so
        // a later match replaces an earlier one and only that last map is checked.
        if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) offset = U32(rec + 4);
    }
    if (offset == 0) return "no Unicode character map";
    if (offset >= cmap.Size()) return "character map points outside its table";
    const std::size_t map = cmap.begin + static_cast<std::size_t>(offset);
    // The map is bounded by the end of the whole cmap table rather than by its own length field.
    const Span within{map, cmap.end};
    if (!within.Has(map, 2)) return "character map is cut short";
    const int format = U16(map);
    switch (format) {
        case 0: {
            if (!within.Has(map, 6)) return "character map is cut short";
            const std::size_t bytes = U16(map + 2);
            if (bytes > 6 && !within.Has(map, bytes)) return "character map is cut short";
            return {};
        }
        case 6: {
            if (!within.Has(map, 10)) return "character map is cut short";
            if (!within.Has(map + 10, 2 * static_cast<std::size_t>(U16(map + 8)))) return "character map is cut short";
            return {};
        }
        case 4: {
            if (!within.Has(map, 14)) return "character map is cut short";
            // The header stores twice the segment count, hence the halving; searchRange and
            // rangeShift are doubled in the same way.
            const std::size_t segments = U16(map + 6) >> 1;
            const std::size_t searchRange = U16(map + 8) >> 1, selector = U16(map + 10), rangeShift = U16(map + 12) >> 1;
            if (segments == 0) return "character map has no segments";
            // end codes, a pad, start codes, deltas, range offsets
            if (!within.Has(map + 14, 8 * segments + 2)) return "character map is cut short";
            // The binary search walks by the header's own search values: the furthest
            // segment it can reach must be one that exists.
            if (selector > 16 || rangeShift >= segments) return "character map has a bad search header";
            // Adds up every step the search could take. With 5 segments the header gives
            // searchRange 4, selector 2 and rangeShift 1 after halving: 1 + 2 + 1 = 4, the last
            // segment, which passes. A sum of 5 would be refused.
            std::size_t furthest = rangeShift;
            for (std::size_t k = 1; k <= selector; ++k) furthest += searchRange >> k;
            if (furthest >= segments) return "character map has a bad search header";
            for (std::size_t s = 0; s < segments; ++s) {
                const std::size_t endCode = U16(map + 14 + 2 * s), startCode = U16(map + 16 + 2 * segments + 2 * s);
                // The arrays after the 14-byte header hold 2 bytes per segment, with a 2-byte pad
                // after the end codes. So start codes begin at 16 + 2n, deltas at 16 + 4n and
                // range offsets at 16 + 6n.
                const std::size_t rangeAt = map + 16 + 6 * segments + 2 * s;
                const std::size_t range = U16(rangeAt);
                // A zero range offset means the glyph comes from the delta alone, with no array to
                // read, and a segment whose start lies past its end matches no character.
                if (range == 0 || startCode > endCode) continue;
                // The range offset counts from its own position in the file. A segment for codes
                // 65 to 90 needs 2 * 25 + 2 = 52 bytes there, one 16-bit glyph index for each of
                // its 26 characters.
                if (!within.Has(rangeAt + range, 2 * (endCode - startCode) + 2)) return "character map is cut short";
            }
            return {};
        }
        case 12:
        case 13: {
            if (!within.Has(map, 16)) return "character map is cut short";
            const std::uint64_t groups = U32(map + 12);
            // Comparing the count with the room first keeps the product small, so narrowing it to
            // size_t cannot cut off high bits.
            if (groups > within.Size() / 12 || !within.Has(map + 16, static_cast<std::size_t>(12 * groups)))
                return "character map is cut short";
            return {};
        }
        default:
            return "character map format " + std::to_string(format) + " is not supported";
    }
}

std::string Checker::CheckKern(Span kern) const {
    if (!kern.Has(kern.begin, 10)) return "kerning table is cut short";
    if (U16(kern.begin + 2) < 1 || U16(kern.begin + 8) != 1) return {};  // stb reads no pairs then
    if (!kern.Has(kern.begin + 18, 6 * static_cast<std::size_t>(U16(kern.begin + 10))))
        return "kerning table is cut short";
    return {};
}

std::string Checker::CheckPairSubtable(Span gpos, std::size_t table) const {
    const std::string shortTable = "positioning table is cut short";
    if (!gpos.Has(table, 4)) return shortTable;
    const int posFormat = U16(table);
    // Offsets inside the subtable count from its own start, not from the start of the positioning
    // table.
    const std::size_t coverage = table + U16(table + 2);
    if (!gpos.Has(coverage, 2)) return shortTable;
    long maxIndex = -1;  // the largest coverage index stb can return
    switch (U16(coverage)) {
        case 1: {
            if (!gpos.Has(coverage, 4)) return shortTable;
            const std::size_t count = U16(coverage + 2);
            if (!gpos.Has(coverage + 4, 2 * count)) return shortTable;
            maxIndex = static_cast<long>(count) - 1;
            break;
        }
        case 2: {
            if (!gpos.Has(coverage, 4)) return shortTable;
            const std::size_t count = U16(coverage + 2);
            if (!gpos.Has(coverage + 4, 6 * count)) return shortTable;
            for (std::size_t r = 0; r < count; ++r) {
                const std::size_t rec = coverage + 4 + 6 * r;
                const long start = U16(rec), end = U16(rec + 2), first = U16(rec + 4);
                // A range gives its first glyph the index `first` and counts up from there: glyphs
                // 10 to 14 with first 3 reach index 3 + 14 - 10 = 7. Reversed ranges cover
                // nothing.
                if (start <= end) maxIndex = std::max(maxIndex, first + end - start);
            }
            break;
        }
        default:
            break;
    }
    // With no glyph covered, or a format other than 1 and 2, the rest of the subtable is never
    // reached and its contents do not matter.
    if (maxIndex < 0 || (posFormat != 1 && posFormat != 2)) return {};
    if (!gpos.Has(table, 8)) return shortTable;
    if (U16(table + 4) != 4 || U16(table + 6) != 0) return {};  // the only value formats stb reads
    if (posFormat == 1) {
        if (!gpos.Has(table, 10)) return shortTable;
        // The coverage table and this count are independent numbers in the file and may disagree,
        // so the loop below runs over the coverage indices and uses the count only to decide
        // whether the pairs are read.
        const long pairSets = U16(table + 8);
        // stb reads the pair set's offset and count before it compares the index.
        if (!gpos.Has(table + 10, 2 * static_cast<std::size_t>(maxIndex + 1))) return shortTable;
        for (long i = 0; i <= maxIndex; ++i) {
            const std::size_t set = table + U16(table + 10 + 2 * static_cast<std::size_t>(i));
            if (!gpos.Has(set, 2)) return shortTable;
            // Each pair is 4 bytes, a second glyph and one 16-bit value, because the only accepted
            // value formats are 4 and 0.
            if (i < pairSets && !gpos.Has(set + 2, 4 * static_cast<std::size_t>(U16(set)))) return shortTable;
        }
        return {};
    }
    if (!gpos.Has(table, 16)) return shortTable;
    // Format 2 sorts the left and right glyphs into classes through two tables of the same layout,
    // so both get the same checks. A class table of another format has nothing further to bound.
    for (std::size_t classDef : {table + U16(table + 8), table + U16(table + 10)}) {
        if (!gpos.Has(classDef, 2)) return shortTable;
        const int format = U16(classDef);
        if (format == 1) {
            if (!gpos.Has(classDef, 6) || !gpos.Has(classDef + 6, 2 * static_cast<std::size_t>(U16(classDef + 4))))
                return shortTable;
        } else if (format == 2) {
            if (!gpos.Has(classDef, 4) || !gpos.Has(classDef + 4, 6 * static_cast<std::size_t>(U16(classDef + 2))))
                return shortTable;
        }
    }
    const std::size_t class1 = U16(table + 12), class2 = U16(table + 14);
    // One 16-bit value for every combination of classes, row by row: 3 left classes and 5 right
    // ones need 30 bytes from offset 16.
    if (!gpos.Has(table + 16, 2 * class1 * class2)) return shortTable;
    return {};
}

std::string Checker::CheckGpos(Span gpos) const {
    const std::string shortTable = "positioning table is cut short";
    if (!gpos.Has(gpos.begin, 4)) return shortTable;
    if (U16(gpos.begin) != 1 || U16(gpos.begin + 2) != 0) return {};  // stb reads nothing more
    if (!gpos.Has(gpos.begin, 10)) return shortTable;
    const std::size_t list = gpos.begin + U16(gpos.begin + 8);
    if (!gpos.Has(list, 2)) return shortTable;
    const std::size_t lookups = U16(list);
    if (!gpos.Has(list + 2, 2 * lookups)) return shortTable;
    for (std::size_t i = 0; i < lookups; ++i) {
        const std::size_t lookup = list + U16(list + 2 + 2 * i);
        if (!gpos.Has(lookup, 6)) return shortTable;
        if (U16(lookup) != 2) continue;  // only pair adjustments are read
        const std::size_t subtables = U16(lookup + 4);
        if (!gpos.Has(lookup + 6, 2 * subtables)) return shortTable;
        for (std::size_t s = 0; s < subtables; ++s)
            if (std::string e = CheckPairSubtable(gpos, lookup + U16(lookup + 6 + 2 * s)); !e.empty()) return e;
    }
    return {};
}

std::string Checker::CheckSimpleGlyph(int index, std::size_t g, std::size_t end, int contours, int& vertices) {
    const Span glyph{g, end};
    const std::size_t endPoints = g + 10;
    // The 2 extra bytes are the instruction length that follows the contour ends, which is read
    // below.
    if (!glyph.Has(endPoints, 2 * static_cast<std::size_t>(contours) + 2)) return "is cut short";
    int previous = -1;
    for (int c = 0; c < contours; ++c) {
        const int last = U16(endPoints + 2 * static_cast<std::size_t>(c));
        // Ends must rise strictly, so each contour has at least one point. Starting from -1 lets
        // the first contour end at point 0.
        if (last <= previous) return "has contours out of order";
        previous = last;
    }
    const int points = previous + 1;
    // Contours ending at points 3 and 7 make 8 points and 8 + 2 * 2 = 12 vertices. The limit also
    // bounds the flag buffer and keeps the 32-bit coordinate sums below from overflowing.
    vertices = points + 2 * contours;  // what stb allocates for it
    if (vertices > kMaxGlyphVertices) return "has too many points";
    std::size_t p = endPoints + 2 * static_cast<std::size_t>(contours);
    p += 2 + U16(p);  // instructions
    if (p > end) return "is cut short";

    flags_.assign(static_cast<std::size_t>(points), 0);
    std::uint8_t flag = 0, repeat = 0;
    for (int i = 0; i < points; ++i) {
        if (repeat == 0) {
            if (p >= end) return "is cut short";
            flag = U8(p++);
            // Bit 8 says the next byte is a repeat count: a count of 3 makes this flag serve 4
            // points in all.
            if (flag & 8) {
                if (p >= end) return "is cut short";
                repeat = U8(p++);
            }
        } else {
            --repeat;
        }
        flags_[static_cast<std::size_t>(i)] = flag;
    }
    // A contour that starts off the curve makes stb read the point after it.
    for (int c = 0, first = 0; c < contours; ++c) {
        const int last = U16(endPoints + 2 * static_cast<std::size_t>(c));
        if (first == last && !(flags_[static_cast<std::size_t>(first)] & 1)) return "has a lone off-curve point";
        first = last + 1;
    }
    // Coordinates as stb reads them; the outline's true extent (not the header's box,
    // which real fonts get slightly wrong) is what a composite glyph places.
    GlyphState& s = glyphs_[static_cast<std::size_t>(index)];
    s.x0 = s.y0 = 32767;
    s.x1 = s.y1 = -32768;
    // All x deltas come before all y deltas, so the read position carries on from the first pass
    // into the second.
    for (int axis = 0; axis < 2; ++axis) {
        const std::uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
        int& lo = axis == 0 ? s.x0 : s.y0;
        int& hi = axis == 0 ? s.x1 : s.y1;
        std::int32_t v = 0;
        for (int i = 0; i < points; ++i) {
            const std::uint8_t f = flags_[static_cast<std::size_t>(i)];
            if (f & shortBit) {
                if (p >= end) return "is cut short";
                const int delta = U8(p++);
                // For a one-byte delta the second bit is its sign, set for positive. For a
                // two-byte delta the same bit means the coordinate is unchanged and no bytes are
                // stored.
                v += (f & sameBit) ? delta : -delta;
            } else if (!(f & sameBit)) {
                if (p + 2 > end) return "is cut short";
                v += S16(p);
                p += 2;
            }
            // The running sum stays wide and only the stored copy is cut to 16 bits, so a sum that
            // passes 32767 shows up here with its wrapped value.
            const int stored = static_cast<std::int16_t>(v);
            lo = std::min(lo, stored);
            hi = std::max(hi, stored);
        }
    }
    return {};
}

std::string Checker::CheckCompositeGlyph(int index, std::size_t g, std::size_t end, int depth, int& vertices,
                                         int& parts, long long& cost, int& height) {
    const Span glyph{g, end};
    std::size_t p = g + 10;
    vertices = 0;
    parts = 1;
    // Starts inside out; if every part is empty it stays so, and CheckGlyph then marks the
    // composite empty.
    double lx = 32767, ly = 32767, hx = -32768, hy = -32768;  // the placed parts' extent
    for (bool more = true; more;) {
        if (!glyph.Has(p, 4)) return "is cut short";
        const std::uint16_t flags = U16(p), component = U16(p + 2);
        p += 4;
        if (!(flags & 2)) return "places a part by matching points";
        double m[6] = {1, 0, 0, 1, 0, 0};
        const std::size_t argBytes = (flags & 1) ? 4 : 2;
        if (!glyph.Has(p, argBytes)) return "is cut short";
        if (flags & 1) {
            m[4] = S16(p);
            m[5] = S16(p + 2);
        } else {
            m[4] = static_cast<std::int8_t>(U8(p));
            m[5] = static_cast<std::int8_t>(U8(p + 1));
        }
        p += argBytes;
        const std::size_t scaleBytes = (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
        if (!glyph.Has(p, scaleBytes)) return "is cut short";
        if (flags & 8) {
            // Scales are fixed point with 14 fraction bits: 8192 is 0.5 and 16384 is 1.
            m[0] = m[3] = S16(p) / 16384.0;
        } else if (flags & 0x40) {
            m[0] = S16(p) / 16384.0;
            m[3] = S16(p + 2) / 16384.0;
        } else if (flags & 0x80) {
            for (int k = 0; k < 4; ++k) m[k] = S16(p + 2 * static_cast<std::size_t>(k)) / 16384.0;
        }
        p += scaleBytes;
        more = (flags & 0x20) != 0;

        // The part's offsets and scale have already been stepped over, so the next record is read
        // from the right place.
        if (component >= numGlyphs_) continue;  // stb draws nothing for it
        if (std::string e = CheckGlyph(component, depth + 1); !e.empty()) return e;
        const GlyphState& part = glyphs_[component];
        // Checked glyphs are not walked again, so the depth stb will recurse to is
        // kept with each one rather than read off this walk.
        height = std::max(height, part.height + 1);
        if (height > kMaxComponentDepth) return "nests too deeply";
        // stb builds each part afresh and copies what it has so far for every part
        // that adds points: many parts of a large glyph cost their product.
        cost += part.cost + (part.vertices > 0 ? vertices + part.vertices : 0);
        vertices += part.vertices;
        parts += part.parts;
        if (vertices > kMaxGlyphVertices) return "has too many points";
        if (parts > kMaxGlyphParts) return "has too many parts";
        if (cost > kMaxGlyphCost) return "costs too much to draw";
        if (part.empty) continue;
        // stb scales each placed point by the matrix's column lengths as well and keeps
        // the result in 16 bits: the placed part must stay in that range.
        const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
        // Scaling, turning and shifting a box puts its extremes at its corners, so four points
        // stand for the whole outline. With scale 0.5, shift 100 and a corner at 1000, px is 0.5 *
        // (500 + 100) = 300.
        for (int corner = 0; corner < 4; ++corner) {
            const double cx = (corner & 1) ? part.x1 : part.x0, cy = (corner & 2) ? part.y1 : part.y0;
            const double px = sx * (m[0] * cx + m[2] * cy + m[4]), py = sy * (m[1] * cx + m[3] * cy + m[5]);
            if (std::fabs(px) > 32000 || std::fabs(py) > 32000) return "places a part too far away";
            lx = std::min(lx, px);
            hx = std::max(hx, px);
            ly = std::min(ly, py);
            hy = std::max(hy, py);
        }
    }
    GlyphState& s = glyphs_[static_cast<std::size_t>(index)];
    // Rounded outwards, so that a composite built from this one never works with a box smaller
    // than the real extent.
    s.x0 = static_cast<int>(std::floor(lx));
    s.x1 = static_cast<int>(std::ceil(hx));
    s.y0 = static_cast<int>(std::floor(ly));
    s.y1 = static_cast<int>(std::ceil(hy));
    return {};
}

// Checks a glyph and, through its components, all it is built from. Run calls it at depth 0 for
// every glyph; CheckCompositeGlyph calls it one deeper. Needs the glyph index below numGlyphs_ and
// the loca entries already checked.
std::string Checker::CheckGlyph(int glyph, int depth) {
    GlyphState& s = glyphs_[static_cast<std::size_t>(glyph)];
    if (s.state == GlyphState::Good) return {};
    if (s.state == GlyphState::Checking) return "glyph " + std::to_string(glyph) + " contains itself";
    // Bounds the recursion of this walk itself. The height kept per glyph covers the other case:
    // if each glyph uses the one numbered just before it, every walk goes one step deep while the
    // height still grows by one each time.
    if (depth > kMaxComponentDepth) return "glyph " + std::to_string(glyph) + " nests too deeply";
    const std::size_t i = static_cast<std::size_t>(glyph);
    // The short form stores half the byte offset, so a stored 150 means byte 300.
    const std::size_t a = longLoca_ ? U32(loca_.begin + 4 * i) : 2 * static_cast<std::size_t>(U16(loca_.begin + 2 * i));
    const std::size_t b =
        longLoca_ ? U32(loca_.begin + 4 * i + 4) : 2 * static_cast<std::size_t>(U16(loca_.begin + 2 * i + 2));
    // Equal offsets mean the glyph has no outline, as a space does; it is good and empty, and no
    // header is read for it.
    if (a == b) {
        s = {};
        s.state = GlyphState::Good;
        return {};
    }
    const std::size_t g = glyf_.begin + a, end = glyf_.begin + b;
    const std::string name = "glyph " + std::to_string(glyph) + " ";
    if (end - g < 10) return name + "is cut short";
    s.state = GlyphState::Checking;
    const int contours = S16(g);
    int vertices = 0, parts = 1;
    long long cost = 0;
    int height = 0;
    std::string e;
    if (contours > 0) e = CheckSimpleGlyph(glyph, g, end, contours, vertices), cost = vertices;
    else if (contours < 0) e = CheckCompositeGlyph(glyph, g, end, depth, vertices, parts, cost, height);
    // A reason from a nested glyph already begins with that glyph's name and is passed on as it
    // is, so the message names the part at fault and not the composite around it.
    if (!e.empty()) return e.rfind("glyph ", 0) == 0 ? e : name + e;
    GlyphState& done = glyphs_[i];  // the vector does not grow while checking
    done.state = GlyphState::Good;
    done.vertices = vertices;
    done.parts = parts;
    done.cost = cost;
    done.height = height;
    done.empty = contours == 0 || done.x0 > done.x1;
    // The header's own box plays no part in the extent kept above, but its minimum must not exceed
    // its maximum. Equal values pass.
    if (S16(g + 2) > S16(g + 6) || S16(g + 4) > S16(g + 8)) return name + "has an inverted box";
    return {};
}

std::string Checker::Run(Facts& facts) {
    if (size_ < 12) return "is too short to be a font";
    const std::uint32_t version = U32(0);
    if (version == 0x4F54544F) return "has CFF outlines, which are not supported";  // "OTTO"
    if (version == 0x74746366) return "is a font collection, which is not supported";  // "ttcf"
    if (version != 0x00010000 && version != 0x74727565) return "is not a TrueType font";  // "true"
    // Must come before FindTable, which reads the entries without checks. The header is 12 bytes
    // and each entry 16, so 15 tables need 252 bytes.
    if (12 + 16 * static_cast<std::size_t>(U16(4)) > size_) return "table directory runs past the end of the file";

    Span cmap, hhea, hmtx, maxp, kern, gpos;
    std::string error;
    const struct {
        const char* tag;
        Span* span;
        bool required;
    } tables[] = {{"cmap", &cmap, true},  {"head", &head_, true}, {"hhea", &hhea, true},
                  {"hmtx", &hmtx, true},  {"maxp", &maxp, true},  {"loca", &loca_, true},
                  {"glyf", &glyf_, true}, {"kern", &kern, false}, {"GPOS", &gpos, false}};
    for (const auto& t : tables) {
        if (!FindTable(t.tag, *t.span, error)) return error;
        if (t.required && !t.span->Present()) return std::string("has no ") + t.tag + " table";
    }
    if (head_.Size() < 54) return "head table is cut short";
    const int unitsPerEm = U16(head_.begin + 18), locaFormat = U16(head_.begin + 50);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return "has a bad em size";
    if (locaFormat > 1) return "has an unknown glyph index format";
    longLoca_ = locaFormat == 1;
    if (maxp.Size() < 6) return "maxp table is cut short";
    numGlyphs_ = U16(maxp.begin + 4);
    if (numGlyphs_ < 1) return "has no glyphs";
    if (hhea.Size() < 36) return "hhea table is cut short";
    const std::size_t longMetrics = U16(hhea.begin + 34), glyphs = static_cast<std::size_t>(numGlyphs_);
    if (longMetrics < 1) return "has no glyph metrics";
    // The first longMetrics glyphs take 4 bytes each and the rest 2: 100 glyphs with 40 long
    // entries need 160 + 120 = 280 bytes. The count is capped because it may exceed the number of
    // glyphs.
    if (hmtx.Size() < 4 * std::min(longMetrics, glyphs) + 2 * (glyphs - std::min(longMetrics, glyphs)))
        return "hmtx table is cut short";
    // One entry more than there are glyphs, since a glyph ends where the next one starts.
    if (loca_.Size() < (glyphs + 1) * (longLoca_ ? 4 : 2)) return "loca table is cut short";
    for (std::size_t i = 0; i < glyphs; ++i) {
        const std::size_t a = longLoca_ ? U32(loca_.begin + 4 * i) : 2 * static_cast<std::size_t>(U16(loca_.begin + 2 * i));
        const std::size_t b =
            longLoca_ ? U32(loca_.begin + 4 * i + 4) : 2 * static_cast<std::size_t>(U16(loca_.begin + 2 * i + 2));
        // Done for all glyphs before any outline is read, because a composite may refer to a glyph
        // with a higher number than its own.
        if (a > b || b > glyf_.Size()) return "glyph " + std::to_string(i) + " lies outside the glyf table";
    }
    if (std::string e = CheckCmap(cmap); !e.empty()) return e;
    if (kern.Present())
        if (std::string e = CheckKern(kern); !e.empty()) return e;
    if (gpos.Present())
        if (std::string e = CheckGpos(gpos); !e.empty()) return e;
    glyphs_.assign(glyphs, GlyphState{});
    for (int g = 0; g < numGlyphs_; ++g)
        if (std::string e = CheckGlyph(g, 0); !e.empty()) return e;
    // Set only once everything has passed; after a refusal the count stays 0.
    facts.numGlyphs = numGlyphs_;
    return {};
}

}  // namespace

std::string Check(const unsigned char* data, std::size_t size, Facts& facts) {
    facts = {};
    if (!data) return "is empty";
    return Checker(data, size).Run(facts);
}

}  // namespace dl::font_check
