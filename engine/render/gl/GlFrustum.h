// View-volume planes taken from a view-projection matrix, for culling bounding
// spheres before they cost a draw. Works for the perspective and orthographic
// matrices of Math.h (OpenGL clip space).
#pragma once
#include <cmath>

#include "engine/core/Math.h"

namespace dl {

struct GlFrustum {
    Vec4 planes[6];  // inside where dot(xyz, p) + w >= 0

    static GlFrustum FromViewProj(const Mat4& vp) {
        GlFrustum f;
        auto row = [&](int i) { return Vec4{vp.m[i], vp.m[4 + i], vp.m[8 + i], vp.m[12 + i]}; };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        auto add = [](Vec4 a, Vec4 b, float s) { return Vec4{a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s}; };
        f.planes[0] = add(r3, r0, 1);
        f.planes[1] = add(r3, r0, -1);
        f.planes[2] = add(r3, r1, 1);
        f.planes[3] = add(r3, r1, -1);
        f.planes[4] = add(r3, r2, 1);
        f.planes[5] = add(r3, r2, -1);
        for (Vec4& p : f.planes) {
            float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (len > 0) p = {p.x / len, p.y / len, p.z / len, p.w / len};
        }
        return f;
    }

    bool SphereVisible(Vec3 c, float radius) const {
        for (const Vec4& p : planes)
            if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius) return false;
        return true;
    }
};

}  // namespace dl
