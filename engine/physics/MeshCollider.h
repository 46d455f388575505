// A collider shaped by content: the convex hull of `points` (local units, scaled by
// the object's world scale, offset by `center`). Hollows and dents of the point set
// are filled in; at least three finite points are needed.
#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace dl {

class MeshCollider : public Collider {
public:
    const std::vector<Vec3>& Points() const { return points_; }
    void SetPoints(std::vector<Vec3> points);
    bool DescribeShape(ColliderShape& out, std::string& problem) const override;

private:
    friend void RegisterPhysicsComponents();
    std::vector<Vec3> points_;
};

}  // namespace dl
