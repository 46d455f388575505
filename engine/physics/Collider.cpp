// Collider lifecycle: entering the installed physics when active and enabled,
// leaving it when hidden, disabled or destroyed, and re-entering after a change.
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

namespace dl {

Collider::~Collider() {
    if (scene_) scene_->RemoveCollider(*this);
}

void Collider::SetCenter(Vec3 center) {
    if (!IsFinite(center)) {
        Log::Error(Describe() + ": the center must be a finite point; it stays as it was");
        return;
    }
    center_ = center;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const { return slot_ && slot_->body ? slot_->body->comp : nullptr; }

void Collider::ShapeChanged() {
    if (scene_) {
        scene_->ReaddCollider(*this);
    } else if (IsActiveAndEnabled()) {
        // Refused before (bad values): try again with the new ones.
        if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) physics->Scene().AddCollider(*this);
    }
}

std::string Collider::Describe() const {
    const std::string& type = TypeName();
    return (type.empty() ? std::string("collider") : type) + " on \"" + Object().Name() + "\"";
}

void Collider::OnEnabled() {
    if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) physics->Scene().AddCollider(*this);
}

void Collider::OnDisabled() {
    if (scene_) scene_->RemoveCollider(*this);
}

void Collider::OnDestroyed() {
    if (scene_) scene_->RemoveCollider(*this);
}

}  // namespace dl
