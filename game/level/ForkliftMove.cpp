#include "game/level/ForkliftMove.h"

#include <algorithm>
#include <cmath>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {
// A designer value that is no number would carry NaN into the transform; it is
// reported and replaced by its initial value. Any finite speed or turning rate is
// the designer's: zero stands still, a negative speed drives backwards. The path
// length only makes sense as zero or more.
void Check(const dl::SceneObject& object, const char* field, float& value, float initial, bool negativeAllowed) {
    if (std::isfinite(value) && (negativeAllowed || value >= 0)) return;
    dl::Log::Error("ForkliftMove on \"" + object.Name() + "\": " + field + " must be " +
                   (negativeAllowed ? "a finite number" : "zero or more") + ", got " + std::to_string(value) +
                   "; using " + std::to_string(initial));
    value = initial;
}
}  // namespace

void ForkliftMove::Start() {
    Check(Object(), "moveForward", moveForward, kInitialMoveForward, false);
    Check(Object(), "speedX", speedX, kInitialSpeedX, true);
    Check(Object(), "smooth", smooth, kInitialSmooth, true);
    origPos = GetTransform().LocalPosition();
}

void ForkliftMove::FrameStep() {
    if (!turn180)
        MoveForward(directionRight);
    else
        Turn();
}

void ForkliftMove::Turn() {
    dl::Transform& t = GetTransform();
    const dl::Vec3 e = t.EulerAngles();
    // Read-back angles lie in [0, 360) while the target may lie beyond 360 (start
    // yaw + 180), so both the end test and the easing use the angle difference
    // folded into (-180, 180]. The first easing step of a turn is exactly +180.
    if (std::fabs(dl::DeltaAngle(e.y, targetAngles.y)) < kTurnEndDegrees) {
        t.SetEulerAngles(targetAngles);
        turn180 = false;
        directionRight = !directionRight;
        return;
    }
    const float f = std::min(1.0f, smooth * GetWorld().DeltaTime());
    t.SetEulerAngles({e.x + dl::DeltaAngle(e.x, targetAngles.x) * f, e.y + dl::DeltaAngle(e.y, targetAngles.y) * f,
                      e.z + dl::DeltaAngle(e.z, targetAngles.z) * f});
}

void ForkliftMove::MoveForward(bool right) {
    dl::Transform& t = GetTransform();
    const float step = speedX * 60.0f * GetWorld().DeltaTime();
    if (right) {
        runningPosX += step;
        if (runningPosX >= moveForward) {
            runningPosX = moveForward;
            turn180 = true;
            targetAngles = t.EulerAngles() + dl::Vec3{0, 180, 0};
        }
    } else {
        runningPosX -= step;
        if (runningPosX <= 0) {
            runningPosX = 0;
            turn180 = true;
            targetAngles = t.EulerAngles() + dl::Vec3{0, 180, 0};
        }
    }
    t.SetLocalPosition(origPos + dl::Vec3{0, 0, 1} * runningPosX);
}
