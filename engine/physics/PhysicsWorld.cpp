// The public face of the simulation: installing it on a World, the frame loop's
// entry points and ray casts, all passed on to the PhysicsScene behind it.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/BulletFrame.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

namespace dl {
using namespace bullet_frame;

// The scene exists before the world is told of this object, so calls arriving through the world
// always have a scene to go to. Components that were active earlier are taken in last, once the
// physics is installed.
PhysicsWorld::PhysicsWorld(World& world) : world_(world), scene_(std::make_unique<PhysicsScene>(world)) {
    world_.SetPhysics(this);
    scene_->AddExisting();
}

PhysicsWorld::~PhysicsWorld() {
    // Torn down explicitly so that the bodies and colliders leave while the world still points
    // here; the pointer is cleared only afterwards.
    scene_.reset();
    // If another backend has been installed since, it stays in place.
    if (world_.Physics() == this) world_.SetPhysics(nullptr);
}

// Null when the world has no physics or a backend of another type.
PhysicsWorld* PhysicsWorld::Of(const World& world) { return dynamic_cast<PhysicsWorld*>(world.Physics()); }

Vec3 PhysicsWorld::Gravity() const { return scene_->Gravity(); }
void PhysicsWorld::SetGravity(Vec3 acceleration) { scene_->SetGravity(acceleration); }
int PhysicsWorld::CollisionObjectCount() const { return scene_->CollisionObjectCount(); }
int PhysicsWorld::CollidersExaminedLastStep() const { return scene_->CollidersExaminedLastStep(); }
int PhysicsWorld::CollidersPlacedLastStep() const { return scene_->CollidersPlacedLastStep(); }

// Simulate also gathers the step's contacts, but handlers wait for DeliverEvents, by which time
// WriteBack has stored the new poses.
void PhysicsWorld::SyncFromTransforms() { scene_->Sync(); }
void PhysicsWorld::Simulate(float step) { scene_->Simulate(step); }
void PhysicsWorld::WriteBack() { scene_->WriteBack(); }
void PhysicsWorld::DeliverEvents() { scene_->Deliver(); }

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                bool includeTriggers) const {
    return scene_->Raycast(origin, direction, maxDistance, includeTriggers);
}

namespace {
// The closest hit, remembering which child of a body's compound shape it was.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int child = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet puts a compound's child index in m_triangleIndex. Hits arrive only when nearer
        // than the best so far, so overwriting keeps the child matched to the recorded object, and
        // -1 clears an earlier one.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};
}  // namespace

std::optional<RaycastHit> PhysicsScene::Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool triggers) const {
    // An infinite maxDistance passes and is capped below; NaN must stop here, since it would slip
    // through the <= 0 test.
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
        Log::Error("Raycast: the origin, direction and distance must be finite numbers; nothing is hit");
        return std::nullopt;
    }
    const float length = direction.Magnitude();
    if (length < 1e-6f) {
        Log::Error("Raycast: the direction is zero; nothing is hit");
        return std::nullopt;
    }
    if (maxDistance <= 0) return std::nullopt;
    maxDistance = std::min(maxDistance, 1e6f);  // Bullet needs an end point
    // The direction need not be unit length: (0, 0, 4) with maxDistance 10 is scaled by 2.5 and
    // ends 10 units away.
    const Vec3 end = origin + direction * (maxDistance / length);
    ClosestRay cb(ToBullet(origin), ToBullet(end));
    cb.m_collisionFilterGroup = group::kQuery;
    cb.m_collisionFilterMask = group::kDynamic | group::kKinematic | group::kStatic;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact normals, for ground probes
    if (triggers) cb.m_collisionFilterMask |= group::kStaticTrigger | group::kBodyTrigger;
    bt_->rayTest(ToBullet(origin), ToBullet(end), cb);
    if (!cb.hasHit()) return std::nullopt;

    // Only the closest hit is kept, so if it resolves to no collider, nothing behind it is tried.
    const Participant p = Resolve(cb.m_collisionObject, cb.child);
    if (!p.collider) return std::nullopt;
    RaycastHit hit;
    hit.point = FromBullet(cb.m_hitPointWorld);
    hit.normal = FromBullet(cb.m_hitNormalWorld.normalized());
    // The fraction is of the capped ray, not of the direction's length: 0.25 of a 10-unit ray
    // gives 2.5.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = p.collider->comp;
    hit.object = &hit.collider->Object();
    hit.rigidbody = p.body ? p.body->comp : nullptr;
    return hit;
}

}  // namespace dl
