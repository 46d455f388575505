// The 2D layer drawn over the 3D scene: a per-frame list of textured screen quads.
// Anyone (the UI, the ad overlay, debug views) appends during the frame; the GL
// renderer draws the list in order, on top of everything, then clears it. Where
// nothing draws (headless), the first Add of a new World frame drops the quads of
// the frames before, so the list never grows. Texture pointers live one frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

namespace dl {

class Texture;

// Pixels of the drawable, origin bottom-left, y up.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// Texture coordinates, (0,0) the bottom-left texel corner, (1,1) the top-right.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool operator==(const UvRect&) const = default;
};

struct ScreenQuad {
    ScreenRect rect;
    const Texture* texture = nullptr;  // none: a flat quad of `color`
    Color color{1, 1, 1, 1};           // multiplies the texture; alpha blends
    UvRect uv;
    // Quads outside the clip rect are cut away (scroll views, masks). Width or
    // height <= 0 means no clipping.
    ScreenRect clip;
    // Turned about the rect's centre by this many degrees, counter-clockwise on the
    // y-up screen; `rect` is the box before turning. The GPU turns the corners.
    float rotation = 0;
    // A radial fill (spinners, round timers): below 1 only that share of a full turn
    // about the box centre is drawn, from `fillStart` degrees (0 right, 90 up, in the
    // box's own turned frame), clockwise unless `fillClockwise` is false. Cut per pixel.
    float radialFill = 1;
    float fillStart = 90;
    bool fillClockwise = true;
};

// Whether a point of the box, in box coordinates from (-1, -1) to (1, 1), lies in a
// radial fill. The screen shader does the same per pixel.
bool InRadialFill(Vec2 boxPoint, float amount, float startDegrees, bool clockwise);

class ScreenQuads {
public:
    // The list the GL backend draws: the current engine context's, one a run.
    static ScreenQuads& Frame();

    void Add(const ScreenQuad& quad);
    // A new quad at the end, as default-constructed, to be filled in place.
    ScreenQuad& AddNew();
    void AddRect(ScreenRect rect, Color color) { Add(ScreenQuad{rect, nullptr, color, {}, {}}); }
    void AddImage(ScreenRect rect, const Texture* texture, Color color = {1, 1, 1, 1}, UvRect uv = {}) {
        Add(ScreenQuad{rect, texture, color, uv, {}});
    }
    // Many quads at once.
    void Append(const ScreenQuad* quads, std::size_t count);
    // Where the next quad of this frame goes: the size, once an earlier frame's quads
    // are dropped.
    std::size_t Mark();

    // Where a run of quads was written: the filling (numbered across all lists, one
    // per emptying) and the index. A widget that draws the same quads at the same index as in the
    // list before finds them still there, as nothing writes below the end of a list
    // after emptying it; Reuse then only moves the end past them.
    struct Place {
        std::uint64_t epoch = 0;
        std::size_t at = 0;
    };
    // The `count` quads at `quads` at the end of the list: kept where they are when
    // `last` says they were written at this very index of the previous filling,
    // copied otherwise. Returns where they are now.
    Place Reuse(const ScreenQuad* quads, std::size_t count, Place last);
    // The place of quads written from index `from` on in this filling.
    Place PlaceOf(std::size_t from) const { return {epoch_, from}; }

    std::span<const ScreenQuad> Quads() const { return {storage_.data(), size_}; }
    ScreenQuad& Back() { return storage_[size_ - 1]; }  // the quad added last; the list must not be empty
    std::size_t Size() const { return size_; }
    // Empties the list; its storage (and what it held) stays, so a steady HUD
    // allocates nothing frame to frame.
    void Clear();

private:
    void StartFrameIfNew();

    // [0, size_) is this filling; what lies beyond is what earlier fillings left.
    std::vector<ScreenQuad> storage_;
    std::size_t size_ = 0;
    // Fillings are numbered across all lists, so that a list made where another one
    // was never takes that one's quads for its own.
    static std::uint64_t NextEpoch();
    std::uint64_t epoch_ = NextEpoch();
    std::uint64_t previousEpoch_ = 0;  // the filling before this one
    long long frame_ = -1;  // World frame the quads belong to
};

}  // namespace dl
