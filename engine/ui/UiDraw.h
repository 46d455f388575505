// How widgets turn their local rectangles into screen quads: the object's local-to-
// screen matrix (canvas scale, positions, rotations and scales of the transforms
// down to it) and the alpha of the canvas groups above. Boxes that stay axis-aligned
// on screen become quads directly; mirrored boxes flip their texture coordinates.
#pragma once
#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/ScreenDraw.h"
#include "engine/ui/UiRect.h"

namespace dl {

class Texture;

struct UiDrawContext {
    Mat4 toScreen;            // the object's local units to screen pixels
    float pixelsPerUnit = 1;  // of the canvas; text is rasterised at this scale
    float alpha = 1;          // product of the canvas groups above
    UiBox box;                // the object's rectangle, local units
};

// Screen position of a local point.
inline Vec2 ToScreen(const Mat4& m, Vec2 p) { return {m.m[0] * p.x + m.m[4] * p.y + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[13]}; }
// True when local boxes stay axis-aligned on screen (no rotation or shear about z).
inline bool IsAxisAligned(const Mat4& m) {
    const float sx = std::fabs(m.m[0]) + std::fabs(m.m[1]);
    const float sy = std::fabs(m.m[4]) + std::fabs(m.m[5]);
    return std::fabs(m.m[1]) <= 1e-4f * sx && std::fabs(m.m[4]) <= 1e-4f * sy;
}
// A turn and a scale about z and no shear or mirroring: boxes stay rectangles on
// screen, turned by `degrees` (counter-clockwise), which the GPU quad does itself.
bool IsTurnedRectangle(const Mat4& m, float& degrees);
// Adds the local box as a quad. A turned box becomes a quad with its rotation; a
// sheared or mirrored turned box is drawn as its scaled box around its centre.
void AddBox(ScreenQuads& out, const Mat4& m, UiBox local, const Texture* texture, Color color, UvRect uv);

inline Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace dl
