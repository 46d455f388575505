// Rigid body settings, forces and velocities; settings reach the Bullet body at
// once when it is in the simulation and are kept on the component otherwise.
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletFrame.h"
#include "engine/physics/PhysicsScene.h"

namespace dl {
using namespace bullet_frame;

// Leaves the scene, if the body is still in one, while its members are whole: RemoveBody is handed
// the component itself.
Rigidbody::~Rigidbody() {
    if (scene_) scene_->RemoveBody(*this);
}

// Setters call this before they touch a field, so a refused value is logged and the old one stays.
// With allowZero false a mass of 0 is refused; with it true a drag of 0 passes.
bool Rigidbody::CheckSetting(float value, bool allowZero, const char* what) {
    if (IsFinite(value) && (allowZero ? value >= 0 : value > 0)) return true;
    Log::Error("Rigidbody on \"" + Object().Name() + "\": " + what + " must be " +
               (allowZero ? "zero or more" : "a positive number") + ", got " + std::to_string(value) +
               "; it stays as it was");
    return false;
}

// Setters store the new value first and then call this, because the scene is given the component
// and not the value. Without a scene the stored fields simply wait.
void Rigidbody::SettingsChanged() {
    if (scene_) scene_->BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    if (!CheckSetting(mass, false, "the mass")) return;
    mass_ = mass;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    if (!CheckSetting(drag, true, "drag")) return;
    drag_ = drag;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!CheckSetting(drag, true, "angular drag")) return;
    angularDrag_ = drag;
    SettingsChanged();
}

// Packs the six flags into one mask: frozen position y and rotation x give 2 | 8 = 10. All six
// give 63, the one mask for which FollowsTransform holds without the kinematic flag.
RigidbodyConstraints Rigidbody::Constraints() const {
    RigidbodyConstraints c = freeze::kNone;
    if (freezePositionX_) c |= freeze::kPositionX;
    if (freezePositionY_) c |= freeze::kPositionY;
    if (freezePositionZ_) c |= freeze::kPositionZ;
    if (freezeRotationX_) c |= freeze::kRotationX;
    if (freezeRotationY_) c |= freeze::kRotationY;
    if (freezeRotationZ_) c |= freeze::kRotationZ;
    return c;
}

// Replaces all six flags; to add one, pass Constraints() | that flag. The scene is told once,
// after the last flag, so it is not called with a half-changed set.
void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    freezePositionX_ = c & freeze::kPositionX;
    freezePositionY_ = c & freeze::kPositionY;
    freezePositionZ_ = c & freeze::kPositionZ;
    freezeRotationX_ = c & freeze::kRotationX;
    freezeRotationY_ = c & freeze::kRotationY;
    freezeRotationZ_ = c & freeze::kRotationZ;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    SettingsChanged();
}

void Rigidbody::SetContinuousCollision(bool on) {
    continuousCollision_ = on;
    SettingsChanged();
}

void Rigidbody::AddForce(Vec3 force) {
    if (!IsFinite(force)) {
        Log::Error("Rigidbody on \"" + Object().Name() + "\": AddForce needs a finite force; ignored");
        return;
    }
    // Outside the simulation the force is dropped, not kept for later as a velocity is.
    if (!slot_ || slot_->kinematic) return;
    // Bullet does not integrate a sleeping body, so it is woken before the force is applied.
    slot_->rigid->activate(true);
    slot_->rigid->applyCentralForce(ToBullet(force));
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 point) {
    if (!IsFinite(force) || !IsFinite(point)) {
        Log::Error("Rigidbody on \"" + Object().Name() + "\": AddForceAtPosition needs a finite force and point; ignored");
        return;
    }
    if (!slot_ || slot_->kinematic) return;
    // applyForce takes an offset from the centre of mass, not a world point, so the centre is
    // subtracted after conversion. A point on the centre gives a zero offset and so no torque.
    btRigidBody& r = *slot_->rigid;
    r.activate(true);
    // The body turns about its object's origin, which is where Bullet keeps its centre.
    r.applyForce(ToBullet(force), ToBullet(point) - r.getCenterOfMassPosition());
}

Vec3 Rigidbody::Velocity() const {
    if (!slot_) return velocity_;
    // A kinematic body reports the velocity recorded in its slot, not the one Bullet holds.
    if (slot_->kinematic) return slot_->velocity;
    return FromBullet(slot_->rigid->getLinearVelocity());
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (!IsFinite(velocity)) {
        Log::Error("Rigidbody on \"" + Object().Name() + "\": the velocity must be finite; it stays as it was");
        return;
    }
    // Kept before the slot is looked at, so a value given outside the simulation or to a kinematic
    // body is not lost.
    velocity_ = velocity;
    if (!slot_ || slot_->kinematic) return;
    btRigidBody& r = *slot_->rigid;
    // Bullet does not apply the linear factor in this setter. Multiplying by it here drops speed
    // along locked axes: with factor (1, 0, 1), a converted (3, 4, 0) becomes (3, 0, 0).
    r.setLinearVelocity(ToBullet(velocity) * r.getLinearFactor());
    r.activate(true);
}

Vec3 Rigidbody::AngularVelocity() const {
    // A kinematic body reports zero; one outside the simulation reports the value kept by
    // SetAngularVelocity.
    if (!slot_ || slot_->kinematic) return slot_ ? Vec3{} : angularVelocity_;
    return AxialFromBullet(slot_->rigid->getAngularVelocity()) * kRad2Deg;
}

void Rigidbody::SetAngularVelocity(Vec3 degreesPerSecond) {
    if (!IsFinite(degreesPerSecond)) {
        Log::Error("Rigidbody on \"" + Object().Name() + "\": the angular velocity must be finite; it stays as it was");
        return;
    }
    angularVelocity_ = degreesPerSecond;
    if (!slot_ || slot_->kinematic) return;
    btRigidBody& r = *slot_->rigid;
    // Bullet works in radians, so 180 degrees per second goes in as about 3.14. The angular factor
    // is per axis in Bullet's frame, so it is applied after the conversion.
    r.setAngularVelocity(AxialToBullet(degreesPerSecond * kDeg2Rad) * r.getAngularFactor());
    r.activate(true);
}

void Rigidbody::OnEnabled() {
    // In a world without physics the body stays out and the setters only store values.
    if (PhysicsWorld* physics = PhysicsWorld::Of(GetWorld())) physics->Scene().AddBody(*this);
}

void Rigidbody::OnDisabled() {
    if (scene_) scene_->RemoveBody(*this);
}

void Rigidbody::OnDestroyed() {
    if (scene_) scene_->RemoveBody(*this);
}

}  // namespace dl
