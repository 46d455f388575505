// Base of the collider components: a shape on a scene object, scaled by the object's
// world scale and offset by `center` (in the object's local units). Solid colliders
// belong to the nearest rigid body on their object or above it, or are static; a
// trigger reports entries and blocks nothing. Active and enabled colliders are in the
// simulation while a PhysicsWorld is installed; hiding or removing one takes it out.
// Re-parenting its own object moves it to the body it now sits under, at the next step.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace dl {

class PhysicsScene;
class Rigidbody;
struct ColliderSlot;

// What a collider asks the simulation to build, in local units before scaling.
struct ColliderShape {
    enum class Kind { Box, Sphere, ConvexHull };
    Kind kind = Kind::Box;
    Vec3 size;     // box: full edge lengths
    float radius = 0;  // sphere
    const std::vector<Vec3>* points = nullptr;  // convex hull
};

class Collider : public Component {
public:
    ~Collider() override;

    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 center);
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    bool InSimulation() const { return slot_ != nullptr; }
    // The rigid body this collider moves with in the simulation, or null (static).
    Rigidbody* AttachedRigidbody() const;

    // Fills `out`, or explains in `problem` why the shape's values cannot be used.
    virtual bool DescribeShape(ColliderShape& out, std::string& problem) const = 0;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

protected:
    Collider() = default;
    // Rebuilds the collider in the simulation after a shape value changed.
    void ShapeChanged();
    // "BoxCollider on \"Crate\"", for messages.
    std::string Describe() const;

private:
    friend class PhysicsScene;
    friend void RegisterPhysicsComponents();

    Vec3 center_;
    bool isTrigger_ = false;

    PhysicsScene* scene_ = nullptr;
    ColliderSlot* slot_ = nullptr;
    std::uint32_t physicsId_ = 0;
    bool poseReported_ = false;  // a non-finite transform was reported once
};

}  // namespace dl
