// The rigid-body simulation of one World, on Bullet. Constructing it installs it as
// the World's physics; the frame loop then runs, each fixed step, SyncFromTransforms
// → components' PhysicsStep → Simulate → WriteBack → DeliverEvents. It must not
// outlive its World; destroying it first takes every body and collider out of the
// simulation (the components stay, out of physics) and uninstalls it.
//
// What handlers receive. A pair begins when two simulated objects start touching
// (a rigid body with all its colliders counts as one object; every static collider
// and every trigger is one of its own); the begin is delivered once, after the step,
// to the components of both sides: the collider's own object and, when the collider
// sits below its rigid body's object, that object as well. Contact points are the
// midpoints between the two surfaces (at most four), each normal points from the
// other collider toward this one, relativeVelocity is this side's velocity minus
// the other's just before the step, and thisCollider is the collider of the first
// contact point. A trigger entry is a pair in which either collider is a trigger.
#pragma once
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace dl {

class Collider;
class PhysicsScene;
class Rigidbody;
class SceneObject;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;  // of the surface hit, pointing back toward the ray's origin side
    float distance = 0;
    SceneObject* object = nullptr;  // the collider's object; valid for this frame
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
};

class PhysicsWorld final : public PhysicsBackend {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics installed on the world, if it is one of these.
    static PhysicsWorld* Of(const World& world);

    Vec3 Gravity() const;
    void SetGravity(Vec3 acceleration);  // (0, -9.81, 0) to begin with

    // Closest collider along the ray within maxDistance. Triggers are skipped unless
    // asked for. A zero or non-finite direction is reported and hits nothing.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      bool includeTriggers = false) const;

    // Bullet collision objects in the simulation (bodies, static colliders, triggers).
    int CollisionObjectCount() const;
    // Static colliders and triggers whose transform changed before the last step, and
    // of those the ones placed again because they really moved (resting ones cost nothing).
    int CollidersExaminedLastStep() const;
    int CollidersPlacedLastStep() const;

    void SyncFromTransforms() override;
    void Simulate(float step) override;
    void WriteBack() override;
    void DeliverEvents() override;

private:
    friend class Collider;
    friend class Rigidbody;
    PhysicsScene& Scene() { return *scene_; }

    World& world_;
    std::unique_ptr<PhysicsScene> scene_;
};

}  // namespace dl
