/*
 * Turns an image's settings into screen quads along one of three paths. Upright, turned and
 * radially filled boxes become one quad, sliced ones up to nine, and a sheared or mirrored box is
 * resampled on the CPU into a texture that is kept until its key changes. Prepare bakes ahead of
 * drawing, and Emit calls Bake again, which returns early while the key still matches. Stamp
 * declines baked images and otherwise packs the settings that shape the quads.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Texture.h"

namespace dl {

// A CPU-resampled copy of the image as it stands on screen.
struct Image::Baked {
    // Holds what the baked pixels and their placement depend on. The draw colour and the effect
    // offset are left out because Emit applies them to the finished quad, so a fade does not cause
    // a new bake.
    struct Key {
        float m[6] = {};
        UiBox box;
        const Texture* source = nullptr;
        std::uint64_t revision = 0;
        ImageType type = ImageType::Simple;
        FillMethod method = FillMethod::Horizontal;
        int origin = 0;
        float amount = 0;
        bool clockwise = true;
        bool operator==(const Key& o) const {
            return std::memcmp(m, o.m, sizeof m) == 0 && box.min == o.box.min && box.max == o.box.max &&
                   source == o.source && revision == o.revision && type == o.type && method == o.method &&
                   origin == o.origin && amount == o.amount && clockwise == o.clockwise;
        }
    };
    Key key;
    // False until the first bake, so a default key cannot pass for a finished result.
    bool valid = false;
    std::shared_ptr<Texture> texture;
    ScreenRect rect;
    UvRect uv;
};

namespace {
// Longest side of a bake in pixels; a larger shape keeps its left and bottom part.
constexpr int kMaxBake = 2048;

// Bilinear lookup with u and v in 0..1. Without a texture it gives opaque white, so the quad's
// colour shows as a flat fill.
Rgba32 Sample(const Texture* t, float u, float v) {
    if (!t || t->Width() <= 0 || t->Height() <= 0) return {255, 255, 255, 255};
    const int W = t->Width(), H = t->Height();
    // Texel centres lie at half positions: with W = 4, u = 0.5 gives x = 1.5, an even mix of
    // texels 1 and 2. Clamping repeats the edge texels instead of reading outside the image.
    float x = Clamp(u * W - 0.5f, 0.0f, static_cast<float>(W - 1));
    float y = Clamp(v * H - 0.5f, 0.0f, static_cast<float>(H - 1));
    int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    int x1 = std::min(x0 + 1, W - 1), y1 = std::min(y0 + 1, H - 1);
    float fx = x - x0, fy = y - y0;
    const std::vector<Rgba32>& p = t->Pixels();
    auto at = [&](int px, int py) { return p[static_cast<size_t>(py) * W + px]; };
    Rgba32 a = at(x0, y0), b = at(x1, y0), c = at(x0, y1), d = at(x1, y1);
    auto mix = [&](std::uint8_t A, std::uint8_t B, std::uint8_t C, std::uint8_t D) {
        float top = A + (B - A) * fx, bottom = C + (D - C) * fx;
        return static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

// Whether the point (normalised in the box, 0..1) is inside the fill.
bool InFill(float nx, float ny, FillMethod method, int origin, float amount, bool clockwise) {
    switch (method) {
        // With amount 0.25, origin 1 keeps nx from 0.75 up and any other origin keeps nx up to
        // 0.25.
        case FillMethod::Horizontal: return origin == 1 ? nx >= 1 - amount : nx <= amount;
        case FillMethod::Vertical: return origin == 1 ? ny >= 1 - amount : ny <= amount;
        case FillMethod::Radial360: {
            static constexpr float kStart[4] = {-90, 0, 90, 180};
            // Moves the box centre to (0, 0) and its edges to -1 and 1, so the angle is measured
            // around the centre whatever the box's proportions.
            return InRadialFill({nx * 2 - 1, ny * 2 - 1}, amount, kStart[std::clamp(origin, 0, 3)], clockwise);
        }
    }
    return true;
}
}  // namespace

Image::Image() = default;
Image::~Image() = default;

UiBox Image::DrawnBox(UiBox box) {
    Texture* t = CurrentTexture();
    if (preserveAspect && t && t->Width() > 0 && t->Height() > 0) {
        Vec2 size = box.Size();
        float aspect = static_cast<float>(t->Width()) / t->Height();
        // A 200x100 texture has aspect 2; in a 100x100 box the full width needs a height of 50,
        // which fits, so the result is 100x50. When that height would not fit, the full height is
        // used and the width follows.
        Vec2 fitted = size.x / aspect <= size.y ? Vec2{size.x, size.x / aspect} : Vec2{size.y * aspect, size.y};
        // Centred on the rectangle's own centre.
        Vec2 c = (box.min + box.max) * 0.5f;
        box = {c - fitted * 0.5f, c + fitted * 0.5f};
    }
    return box;
}

void Image::Prepare(const UiDrawContext& ctx) {
    if (NeedsBake(ctx)) Bake(ctx);
}

bool Image::Stamp(const UiDrawContext& ctx, GraphicStamp& stamp) const {
    if (NeedsBake(ctx)) return false;  // a resampled copy: drawn afresh
    const Texture* t = CurrentTexture();
    // Copies the raw bits of the float, so even the smallest change gives a different stamp.
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return static_cast<std::uint64_t>(u);
    };
    stamp.words[0] = reinterpret_cast<std::uintptr_t>(t);
    // The size counts as well as the pointer, since the fitted box and the slice coordinates are
    // computed from it.
    stamp.words[1] = t ? (static_cast<std::uint64_t>(t->Width()) << 32 | static_cast<std::uint32_t>(t->Height())) : 0;
    // Type takes bits from 0, method from 8, origin 16 to 47, and the two flags 48 and 56. Going
    // through 32 bits keeps a negative origin from spreading its sign over the flags.
    stamp.words[2] = static_cast<std::uint64_t>(type) | static_cast<std::uint64_t>(fillMethod) << 8 |
                     static_cast<std::uint64_t>(static_cast<std::uint32_t>(fillOrigin)) << 16 |
                     static_cast<std::uint64_t>(fillClockwise) << 48 | static_cast<std::uint64_t>(preserveAspect) << 56;
    stamp.words[3] = bits(fillAmount);
    stamp.words[4] = bits(sliceBorder) << 32 | bits(sliceScale);
    stamp.words[5] = 0;
    return true;
}

bool Image::NeedsBake(const UiDrawContext& ctx) const {
    // Turned and radially filled boxes are drawn by the GPU; only a sheared or
    // mirrored turn is resampled here.
    float degrees = 0;
    return !IsAxisAligned(ctx.toScreen) && !IsTurnedRectangle(ctx.toScreen, degrees);
}

void Image::Bake(const UiDrawContext& ctx) {
    if (!baked_) baked_ = std::make_unique<Baked>();
    Baked& b = *baked_;
    Texture* src = CurrentTexture();
    UiBox box = DrawnBox(ctx.box);
    const Mat4& m = ctx.toScreen;
    Baked::Key key;
    const float lin[6] = {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]};
    std::memcpy(key.m, lin, sizeof lin);
    key.box = box;
    key.source = src;
    // The pointer alone cannot show that the pixels behind it changed, so the revision is compared
    // as well.
    key.revision = src ? src->Revision() : 0;
    key.type = type;
    key.method = fillMethod;
    key.origin = fillOrigin;
    key.amount = Clamp01(fillAmount);
    key.clockwise = fillClockwise;
    // The texture, rectangle and coordinates of the last bake still hold, including an empty
    // rectangle from a shape that could not be drawn.
    if (b.valid && b.key == key) return;
    b.key = key;
    b.valid = true;

    Vec2 corners[4] = {ToScreen(m, box.min), ToScreen(m, {box.max.x, box.min.y}), ToScreen(m, box.max),
                       ToScreen(m, {box.min.x, box.max.y})};
    float bx0 = corners[0].x, bx1 = bx0, by0 = corners[0].y, by1 = by0;
    for (const Vec2& c : corners) {
        bx0 = std::min(bx0, c.x); bx1 = std::max(bx1, c.x);
        by0 = std::min(by0, c.y); by1 = std::max(by1, c.y);
    }
    // Rounding outwards keeps partly covered edge pixels: a span from 10.3 to 20.2 becomes 10 to
    // 21, 11 pixels wide.
    int ix0 = static_cast<int>(std::floor(bx0)), iy0 = static_cast<int>(std::floor(by0));
    int w = std::min(static_cast<int>(std::ceil(bx1)) - ix0, kMaxBake);
    int h = std::min(static_cast<int>(std::ceil(by1)) - iy0, kMaxBake);
    float det = m.m[0] * m.m[5] - m.m[4] * m.m[1];
    Vec2 size = box.Size();
    // A zero determinant means the box is squashed to a line and has no inverse, and a zero size
    // would be divided by below. The empty rectangle tells Emit to draw nothing.
    if (w <= 0 || h <= 0 || std::fabs(det) < 1e-12f || size.x <= 0 || size.y <= 0) {
        b.rect = {};
        return;
    }
    // The texture only grows, each side keeping its largest size so far, so a shape that changes
    // every frame does not allocate each time.
    if (!b.texture || b.texture->Width() < w || b.texture->Height() < h)
        b.texture = std::make_shared<Texture>(std::max(w, b.texture ? b.texture->Width() : 0),
                                              std::max(h, b.texture ? b.texture->Height() : 0));
    const int TW = b.texture->Width();
    std::vector<Rgba32>& px = b.texture->MutablePixels();
    // Inverse of the 2x2 part of the matrix, taking screen pixels back to local units.
    const float ia = m.m[5] / det, ib = -m.m[4] / det, ic = -m.m[1] / det, id = m.m[0] / det;
    const float amount = key.amount;
    const bool filled = type == ImageType::Filled;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            // Samples at the pixel's centre and removes the translation first, because the inverse
            // covers only the linear part.
            float sx = ix0 + i + 0.5f - m.m[12], sy = iy0 + j + 0.5f - m.m[13];
            float lx = ia * sx + ib * sy, ly = ic * sx + id * sy;
            float nx = (lx - box.min.x) / size.x, ny = (ly - box.min.y) / size.y;
            // Pixels outside the shape are written too, as transparent, or the previous bake would
            // show through in the reused texture.
            Rgba32 out{0, 0, 0, 0};
            if (nx >= 0 && nx <= 1 && ny >= 0 && ny <= 1 &&
                (!filled || InFill(nx, ny, fillMethod, fillOrigin, amount, fillClockwise)))
                out = Sample(src, nx, ny);
            px[static_cast<size_t>(j) * TW + i] = out;
        }
    }
    b.rect = {static_cast<float>(ix0), static_cast<float>(iy0), static_cast<float>(w), static_cast<float>(h)};
    // The bake may fill only a corner of the texture: 300 pixels in a width of 400 ends at u =
    // 0.75.
    b.uv = {0, 0, static_cast<float>(w) / TW, static_cast<float>(h) / b.texture->Height()};
}

void Image::Emit(const UiDrawContext& ctx, ScreenQuads& out, Color drawColor, Vec2 offset) {
    if (drawColor.a <= 0) return;
    float amount = Clamp01(fillAmount);
    if (type == ImageType::Filled && amount <= 0) return;
    if (NeedsBake(ctx)) {
        Bake(ctx);
        const Baked& b = *baked_;
        if (b.rect.width <= 0) return;
        const Mat4& m = ctx.toScreen;
        // The offset is in local units, so it goes through the linear part without the
        // translation. Moving the quad this way lets displaced copies share one bake.
        Vec2 shift{m.m[0] * offset.x + m.m[4] * offset.y, m.m[1] * offset.x + m.m[5] * offset.y};
        ScreenQuad q;
        q.rect = {b.rect.x + shift.x, b.rect.y + shift.y, b.rect.width, b.rect.height};
        q.texture = b.texture.get();
        q.color = drawColor;
        q.uv = b.uv;
        out.Add(q);
        return;
    }
    Texture* tex = CurrentTexture();
    UiBox box = DrawnBox(ctx.box);
    if (type == ImageType::Sliced && tex && sliceBorder > 0 && tex->Width() > 0 && tex->Height() > 0) {
        EmitSliced(ctx, out, drawColor, box, offset);
        return;
    }
    UvRect uv;
    const bool radial = type == ImageType::Filled && fillMethod == FillMethod::Radial360 && amount < 1;
    // Box and texture coordinates are cut by the same share, so the picture is uncovered rather
    // than squeezed: a 200-wide box at 0.25 from the left keeps 50 units and u up to 0.25.
    if (type == ImageType::Filled && amount < 1 && !radial) {
        Vec2 size = box.Size();
        if (fillMethod == FillMethod::Horizontal) {
            if (fillOrigin == 1) { box.min.x = box.max.x - size.x * amount; uv.u0 = 1 - amount; }
            else { box.max.x = box.min.x + size.x * amount; uv.u1 = amount; }
        } else {
            if (fillOrigin == 1) { box.min.y = box.max.y - size.y * amount; uv.v0 = 1 - amount; }
            else { box.max.y = box.min.y + size.y * amount; uv.v1 = amount; }
        }
    }
    box.min += offset;
    box.max += offset;
    const std::size_t before = out.Size();
    AddBox(out, ctx.toScreen, box, tex, drawColor, uv);
    // If AddBox added nothing, the last quad belongs to something drawn earlier and must not get
    // this fill.
    if (radial && out.Size() > before) {
        // Where the fill starts: bottom, right, top or left of the box.
        static constexpr float kStart[4] = {-90, 0, 90, 180};
        ScreenQuad& q = out.Back();
        q.radialFill = amount;
        q.fillStart = kStart[std::clamp(fillOrigin, 0, 3)];
        q.fillClockwise = fillClockwise;
    }
}

void Image::EmitSliced(const UiDrawContext& ctx, ScreenQuads& out, Color drawColor, UiBox box, Vec2 offset) {
    const Texture* tex = CurrentTexture();
    box.min += offset;
    box.max += offset;
    const Vec2 size = box.Size();
    // Borders never overlap: a box smaller than two borders shrinks them evenly.
    const float bx = std::min(sliceBorder * sliceScale, size.x * 0.5f);
    // A border of 10 at scale 2 wants 20 units, but a box 30 high allows 15, which leaves the
    // middle row empty.
    const float by = std::min(sliceBorder * sliceScale, size.y * 0.5f);
    // Texture borders ignore sliceScale: 10 pixels of a 40-pixel texture are always 0.25.
    const float ux = std::min(sliceBorder / tex->Width(), 0.5f), vy = std::min(sliceBorder / tex->Height(), 0.5f);
    const float xs[4] = {box.min.x, box.min.x + bx, box.max.x - bx, box.max.x};
    const float ys[4] = {box.min.y, box.min.y + by, box.max.y - by, box.max.y};
    const float us[4] = {0, ux, 1 - ux, 1};
    const float vs[4] = {0, vy, 1 - vy, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips middle strips that the shrunken borders have closed up.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            AddBox(out, ctx.toScreen, {{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, tex, drawColor,
                   {us[i], vs[j], us[i + 1], vs[j + 1]});
        }
}

}  // namespace dl
