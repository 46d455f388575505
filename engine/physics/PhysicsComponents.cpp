// The one place the physics components register their type names and designer
// fields. Fields are the components' private members; setters are for code.
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace dl {

// Binds type names and field names to the components' members, so that the registry can fill a
// component from data. Values arriving this way skip the setters and their checks, which is why
// AddBody and AddCollider test them again when a component enters the simulation.
void RegisterPhysicsComponents() {
    ComponentRegistry::Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("freezePositionX", &Rigidbody::freezePositionX_)
        .Field("freezePositionY", &Rigidbody::freezePositionY_)
        .Field("freezePositionZ", &Rigidbody::freezePositionZ_)
        .Field("freezeRotationX", &Rigidbody::freezeRotationX_)
        .Field("freezeRotationY", &Rigidbody::freezeRotationY_)
        .Field("freezeRotationZ", &Rigidbody::freezeRotationZ_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("continuousCollision", &Rigidbody::continuousCollision_);

    // center_ and isTrigger_ belong to Collider, so a plain &Collider::center_ is a pointer to a
    // member of Collider. The cast turns it into a member pointer of the registered class,
    // matching the type of size_ beside it.
    ComponentRegistry::Register<BoxCollider>("BoxCollider")
        .Field("center", static_cast<Vec3 BoxCollider::*>(&Collider::center_))
        .Field("isTrigger", static_cast<bool BoxCollider::*>(&Collider::isTrigger_))
        .Field("size", &BoxCollider::size_);

    ComponentRegistry::Register<SphereCollider>("SphereCollider")
        .Field("center", static_cast<Vec3 SphereCollider::*>(&Collider::center_))
        .Field("isTrigger", static_cast<bool SphereCollider::*>(&Collider::isTrigger_))
        .Field("radius", &SphereCollider::radius_);

    // The points go in unchecked here; DescribeShape refuses fewer than three when the collider
    // enters.
    ComponentRegistry::Register<MeshCollider>("MeshCollider")
        .Field("center", static_cast<Vec3 MeshCollider::*>(&Collider::center_))
        .Field("isTrigger", static_cast<bool MeshCollider::*>(&Collider::isTrigger_))
        .Field("points", &MeshCollider::points_);
}

}  // namespace dl
