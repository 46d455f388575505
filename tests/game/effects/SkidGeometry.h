// Checks on the shape of the skid-mark strips: for every stored point that joins a
// predecessor, the two sections' edges must not cross and both sides of the quad
// between them must run forward, or the strip folds over itself.
#pragma once
#include <string>

#include "game/effects/SkidMarks.h"

namespace skidtest {

// Where the ring's trails fold: one line per bad quad ("slot 12 after 8: edges cross"),
// empty when none does. Looks at the horizontal plane (the marks lie on the ground).
inline std::string Folds(const SkidMarks& marks) {
    auto orient = [](dl::Vec3 p, dl::Vec3 q, dl::Vec3 r) { return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x); };
    auto crosses = [&](dl::Vec3 a, dl::Vec3 b, dl::Vec3 c, dl::Vec3 d) {
        const float d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
        return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
    };
    // Points ago a slot was written (0: the newest). Once the ring has come round, the
    // oldest sections may name a predecessor slot that already holds a newer point.
    const int M = SkidMarks::MAX_MARKS;
    auto age = [&](int slot) { return ((marks.markIndex - 1 - slot) % M + M) % M; };
    std::string out;
    for (int k = 0; k < M; ++k) {
        const MarkSection& cur = marks.skidmarks[k];
        if (cur.LastIndex < 0 || cur.Tangent.w == 0) continue;  // a trail start, or never written
        if (age(cur.LastIndex) <= age(k)) continue;  // its predecessor is gone
        const MarkSection& prev = marks.skidmarks[cur.LastIndex];
        const dl::Vec3 forward = cur.Pos - prev.Pos;
        std::string what;
        if (crosses(prev.Posl, prev.Posr, cur.Posl, cur.Posr)) what += " edges cross";
        if (crosses(prev.Posl, cur.Posl, prev.Posr, cur.Posr)) what += " sides cross";
        if (dl::Vec3::Dot(cur.Posl - prev.Posl, forward) < 0) what += " left side runs back";
        if (dl::Vec3::Dot(cur.Posr - prev.Posr, forward) < 0) what += " right side runs back";
        if (!what.empty()) out += "slot " + std::to_string(k) + " after " + std::to_string(cur.LastIndex) + ":" + what + "\n";
    }
    return out;
}

}  // namespace skidtest
