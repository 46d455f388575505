// Convex-hull collider points and their checks.
#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsScene.h"

namespace dl {
namespace {
// Holds a hull's point set and hands it to the simulation on request. Problem returns an empty
// string for good points; SetPoints uses it to refuse a bad set, and DescribeShape repeats it
// because the registered field writes points_ directly.
std::string Problem(const std::vector<Vec3>& points) {
    if (points.size() < 3) return "at least 3 points are needed, got " + std::to_string(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!IsFinite(points[i])) return "point " + std::to_string(i) + " is not finite";
    return {};
}
}  // namespace

void MeshCollider::SetPoints(std::vector<Vec3> points) {
    if (std::string problem = Problem(points); !problem.empty()) {
        Log::Error(Describe() + ": " + problem + "; the points stay as they were");
        return;
    }
    points_ = std::move(points);
    ShapeChanged();
}

bool MeshCollider::DescribeShape(ColliderShape& out, std::string& problem) const {
    problem = Problem(points_);
    if (!problem.empty()) return false;
    out.kind = ColliderShape::Kind::ConvexHull;
    // Lent, not copied: the pointer is good only until points_ changes.
    out.points = &points_;
    return true;
}

}  // namespace dl
