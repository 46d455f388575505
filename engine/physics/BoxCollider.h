// A box collider: edge lengths `size` (local units, scaled by the object's world
// scale) around the object's origin offset by `center`. A size of zero along one
// axis makes a thin plate; negative or non-finite sizes are refused.
#pragma once
#include "engine/physics/Collider.h"

namespace dl {

class BoxCollider : public Collider {
public:
    Vec3 Size() const { return size_; }
    void SetSize(Vec3 size);
    bool DescribeShape(ColliderShape& out, std::string& problem) const override;

private:
    friend void RegisterPhysicsComponents();
    Vec3 size_{1, 1, 1};
};

}  // namespace dl
