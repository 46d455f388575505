// Vector rotations in the ground plane used by the car's driving step.
// Careful: a positive angle here turns +x toward +z (a heading turns LEFT), the
// opposite sense of a positive yaw in Transform/Quat. Keep the two apart.
// The Vec3 forms work on (x, z) and drop y; they never allocate.
#pragma once
#include "engine/core/Math.h"

struct Helpers {
    // Zero counts as positive on both sides.
    static bool IsSameSign(float f, float other) { return dl::Sign(f) == dl::Sign(other); }

    static dl::Vec2 Rotate(dl::Vec2 v, float degrees);
    // (x, z) rotated as a Vec2; the result has y = 0.
    static dl::Vec3 Rotate(dl::Vec3 v, float degrees);
    // The Vec3 result lies at the pivot's height.
    static dl::Vec3 RotateAroundPivot(dl::Vec3 v, dl::Vec3 pivot, float degrees);
    static dl::Vec2 RotateAroundPivot(dl::Vec2 v, dl::Vec2 pivot, float degrees);
};
