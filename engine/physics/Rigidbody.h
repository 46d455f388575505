// A rigid body on a scene object: mass, gravity, drag, constraints and forces. Its
// colliders are those on its object and on descendants without a rigid body of their
// own. Kinematic, or with every axis frozen, it follows its object's transform each
// physics step; otherwise the simulation moves it and writes the pose back. Settings
// apply at once; values kept while it is out of the simulation apply when it enters.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace dl {

class PhysicsScene;
struct BodySlot;

// Axes (world axes) along which a body may not move, or about which it may not turn.
using RigidbodyConstraints = std::uint8_t;
namespace freeze {
inline constexpr RigidbodyConstraints kNone = 0;
inline constexpr RigidbodyConstraints kPositionX = 1 << 0;
inline constexpr RigidbodyConstraints kPositionY = 1 << 1;
inline constexpr RigidbodyConstraints kPositionZ = 1 << 2;
inline constexpr RigidbodyConstraints kRotationX = 1 << 3;
inline constexpr RigidbodyConstraints kRotationY = 1 << 4;
inline constexpr RigidbodyConstraints kRotationZ = 1 << 5;
inline constexpr RigidbodyConstraints kPosition = kPositionX | kPositionY | kPositionZ;
inline constexpr RigidbodyConstraints kRotation = kRotationX | kRotationY | kRotationZ;
inline constexpr RigidbodyConstraints kAll = kPosition | kRotation;
}  // namespace freeze

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float mass);  // > 0
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    // Drag per second: each step scales the velocity by (1 - drag × step).
    float Drag() const { return drag_; }
    void SetDrag(float drag);  // >= 0
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);  // >= 0
    RigidbodyConstraints Constraints() const;
    void SetConstraints(RigidbodyConstraints constraints);
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool ContinuousCollision() const { return continuousCollision_; }
    void SetContinuousCollision(bool on);

    // True when it follows its transform instead of being moved by the simulation. Such
    // a body is swept from its last pose to the new one each step, so it meets what it
    // passes; a jump of more than 10 units in one step counts as being put there. A body
    // released from following starts at rest: transform writes carry no momentum.
    bool FollowsTransform() const { return isKinematic_ || Constraints() == freeze::kAll; }
    bool InSimulation() const { return slot_ != nullptr; }

    // A force in newtons acting over the next physics step (ignored while following
    // the transform). The point is in world space; off the centre it also turns the body.
    void AddForce(Vec3 force);
    void AddForceAtPosition(Vec3 force, Vec3 point);

    // World units per second. For a body that follows its transform, the velocity
    // of that motion over the last step.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    // Degrees per second about each world axis; positive about y turns +z toward +x.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 degreesPerSecond);

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    friend class PhysicsScene;
    friend void RegisterPhysicsComponents();
    void SettingsChanged();
    bool CheckSetting(float value, bool allowZero, const char* what);

    float mass_ = 1;
    bool useGravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezePositionX_ = false, freezePositionY_ = false, freezePositionZ_ = false;
    bool freezeRotationX_ = false, freezeRotationY_ = false, freezeRotationZ_ = false;
    bool isKinematic_ = false;
    bool continuousCollision_ = false;
    Vec3 velocity_;         // kept while out of the simulation
    Vec3 angularVelocity_;  // degrees per second

    PhysicsScene* scene_ = nullptr;
    BodySlot* slot_ = nullptr;
    std::uint32_t physicsId_ = 0;
};

}  // namespace dl
