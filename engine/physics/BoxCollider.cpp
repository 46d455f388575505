// Box collider values and their checks.
#include "engine/physics/BoxCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsScene.h"

namespace dl {
namespace {
// Turns a box's edge lengths into the shape request the simulation builds from, and keeps bad
// lengths out. Usable is the one rule: SetSize asks it before storing, and DescribeShape asks it
// again because size_ can also be filled through its registered field.
std::string Text(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
// (2, 0, 1) passes as a plate; (0, 0, 0) and (1, -1, 1) do not.
bool Usable(Vec3 s) { return IsFinite(s) && s.x >= 0 && s.y >= 0 && s.z >= 0 && (s.x > 0 || s.y > 0 || s.z > 0); }
}  // namespace

void BoxCollider::SetSize(Vec3 size) {
    if (!Usable(size)) {
        Log::Error(Describe() + ": the size must be finite, not negative and not all zero, got " + Text(size) +
                   "; it stays " + Text(size_));
        return;
    }
    size_ = size;
    ShapeChanged();
}

bool BoxCollider::DescribeShape(ColliderShape& out, std::string& problem) const {
    if (!Usable(size_)) {
        problem = "the size must be finite, not negative and not all zero, got " + Text(size_);
        return false;
    }
    out.kind = ColliderShape::Kind::Box;
    out.size = size_;
    return true;
}

}  // namespace dl
