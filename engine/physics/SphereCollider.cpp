// Sphere collider values and their checks.
#include "engine/physics/SphereCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsScene.h"

namespace dl {

void SphereCollider::SetRadius(float radius) {
    // NaN compares false with <= 0 and infinity is above it, so both need the finite test.
    if (!IsFinite(radius) || radius <= 0) {
        Log::Error(Describe() + ": the radius must be a positive number, got " + std::to_string(radius) +
                   "; it stays " + std::to_string(radius_));
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

// Tests the radius again because radius_ can also be reached by a friend, past SetRadius. `out` is
// written only on success, with the unscaled radius.
bool SphereCollider::DescribeShape(ColliderShape& out, std::string& problem) const {
    if (!IsFinite(radius_) || radius_ <= 0) {
        problem = "the radius must be a positive number, got " + std::to_string(radius_);
        return false;
    }
    out.kind = ColliderShape::Kind::Sphere;
    out.radius = radius_;
    return true;
}

}  // namespace dl
