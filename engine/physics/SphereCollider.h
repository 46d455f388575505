// A sphere collider: `radius` in local units, scaled by the largest axis of the
// object's world scale, centred on the object's origin offset by `center`.
#pragma once
#include "engine/physics/Collider.h"

namespace dl {

class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);  // > 0
    bool DescribeShape(ColliderShape& out, std::string& problem) const override;

private:
    friend void RegisterPhysicsComponents();
    float radius_ = 0.5f;
};

}  // namespace dl
