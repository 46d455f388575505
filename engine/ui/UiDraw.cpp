/*
 * Maps a local box through the matrix to a screen rectangle, directly when axis-aligned and
 * otherwise from its centre, axis lengths and turn.
 */
#include "engine/ui/UiDraw.h"

#include <cmath>
#include <utility>

namespace dl {

bool IsTurnedRectangle(const Mat4& m, float& degrees) {
    // (a, b) and (c, d) are the screen images of the x and y axes.
    const float a = m.m[0], b = m.m[1], c = m.m[4], d = m.m[5];
    const float sx = std::sqrt(a * a + b * b), sy = std::sqrt(c * c + d * d);
    if (sx <= 0 || sy <= 0) return false;
    // Refuses axes that are not perpendicular (shear) and a determinant not above zero
    // (mirroring). A quarter turn, (0, 1) and (-1, 0), passes and gives 90 degrees.
    if (std::fabs(a * c + b * d) > 1e-4f * sx * sy || a * d - b * c <= 0) return false;
    degrees = std::atan2(b, a) * kRad2Deg;
    return true;
}

void AddBox(ScreenQuads& out, const Mat4& m, UiBox local, const Texture* texture, Color color, UvRect uv) {
    if (color.a <= 0) return;
    float x0, x1, y0, y1;
    float turn = 0;
    if (IsAxisAligned(m)) {
        x0 = m.m[0] * local.min.x + m.m[12];
        x1 = m.m[0] * local.max.x + m.m[12];
        y0 = m.m[5] * local.min.y + m.m[13];
        y1 = m.m[5] * local.max.y + m.m[13];
    } else {
        Vec2 c = ToScreen(m, (local.min + local.max) * 0.5f);
        float sx = std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1]);
        float sy = std::sqrt(m.m[4] * m.m[4] + m.m[5] * m.m[5]);
        Vec2 half = local.Size() * 0.5f;
        if (!IsTurnedRectangle(m, turn)) turn = 0;
        x0 = c.x - half.x * sx;
        x1 = c.x + half.x * sx;
        y0 = c.y - half.y * sy;
        y1 = c.y + half.y * sy;
    }
    // A negative scale puts the edges in reverse; swapping the texture coordinates too keeps the
    // picture mirrored.
    if (x1 < x0) { std::swap(x0, x1); std::swap(uv.u0, uv.u1); }
    if (y1 < y0) { std::swap(y0, y1); std::swap(uv.v0, uv.v1); }
    if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
    ScreenQuad& q = out.AddNew();
    q.rect = {x0, y0, x1 - x0, y1 - y0};
    q.texture = texture;
    q.color = color;
    q.uv = uv;
    q.rotation = turn;
}

}  // namespace dl
