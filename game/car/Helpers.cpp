/*
 * Rotates vectors by an angle in degrees through one 2D formula, which the ground-plane and pivot
 * forms reuse.
 */
#include "game/car/Helpers.h"

#include <cmath>

namespace {
// The driving feel was tuned with this factor, not with the exact pi / 180.
constexpr float kDegToRad = 0.017453292f;
}  // namespace

// (1, 0) turned by 90 degrees gives (0, 1), up to rounding.
dl::Vec2 Helpers::Rotate(dl::Vec2 v, float degrees) {
    const float theta = degrees * kDegToRad;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

dl::Vec3 Helpers::Rotate(dl::Vec3 v, float degrees) {
    // z takes the place of y in the 2D formula, so (1, 5, 0) turned by 90 degrees becomes (0, 0,
    // 1).
    const dl::Vec2 r = Rotate(dl::Vec2{v.x, v.z}, degrees);
    return {r.x, 0.0f, r.y};
}

dl::Vec3 Helpers::RotateAroundPivot(dl::Vec3 v, dl::Vec3 pivot, float degrees) {
    return Rotate(v - pivot, degrees) + pivot;
}

dl::Vec2 Helpers::RotateAroundPivot(dl::Vec2 v, dl::Vec2 pivot, float degrees) {
    return Rotate(v - pivot, degrees) + pivot;
}
