// Internal to the physics library: the Bullet world and the slots tying components to
// Bullet objects. PhysicsWorld owns one; Collider and Rigidbody call it as they enter
// and leave the simulation. Every Bullet object and shape is owned here, never by a
// component, and each slot is freed only after its object has left the Bullet world.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"

namespace dl {

class Collider;
class Rigidbody;
class SceneObject;
class World;
struct ColliderShape;

// Broadphase groups; MaskOf lists the groups each one meets. Kinematic bodies meet
// static colliders (Bullet's defaults skip that pair) so the transform-driven car
// gets contacts; static colliders never meet each other or static triggers.
namespace group {
inline constexpr int kDynamic = 1;
inline constexpr int kStatic = 2;
inline constexpr int kKinematic = 4;
inline constexpr int kStaticTrigger = 8;
inline constexpr int kBodyTrigger = 16;  // a trigger that moves with a rigid body
inline constexpr int kQuery = 32;        // ray casts and sweeps
int MaskOf(int group);
}  // namespace group

// Bullet user index of the collision objects, saying what the user pointer is.
inline constexpr int kBodyTag = 1;
inline constexpr int kColliderTag = 2;

struct BodySlot;

struct ColliderSlot {
    Collider* comp = nullptr;
    BodySlot* body = nullptr;  // the rigid body it belongs to; null when static
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static solids and triggers; null inside a body
    Vec3 scale;            // world scale the shape was built for
    const SceneObject* parent = nullptr;  // its object's parent then: re-parenting may change its body
    btTransform placed;    // own object: its world transform; inside a body: transform in the body
    bool rotationFree = false;  // a centred sphere: turning the object changes nothing
    std::uint64_t seenPose = 0;  // its transform's pose version when last placed (0: never)
    Vec3 seenPosition;           // rotation-free and centred: the world position then
    std::size_t index = 0;      // place in PhysicsScene::colliders_
    bool due = false;           // in PhysicsScene::due_: new, or its object moved
};

struct BodySlot {
    Rigidbody* comp = nullptr;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderSlot*> solids;    // compound children, in child order
    std::vector<ColliderSlot*> triggers;  // triggers that follow it
    bool kinematic = false;
    bool inWorld = false;
    bool leaving = false;
    bool poseReported = false;
    Vec3 velocity;  // kinematic: its motion over the last frames; dynamic: before the step
    double syncTime = 0;  // world time of the frame it was last placed in (kinematic)
    bool sweepPending = false;
    btTransform sweepFrom;
    int depth = 0;
    std::size_t index = 0;  // place in PhysicsScene::bodies_
};

// One side of a pair that began touching; held by Ref, since handlers of earlier
// events may remove anything.
struct PendingSide {
    Ref<Component> collider;
    Ref<SceneObject> object;      // the collider's object
    Ref<SceneObject> bodyObject;  // the rigid body's object when it is an ancestor
    Vec3 velocity;
};

struct PendingEvent {
    bool trigger = false;
    PendingSide a, b;
    std::array<ContactPoint, 4> points{};  // normals point from b toward a
    int pointCount = 0;
};

// A kinematic body's sweep found this collider between its last pose and its new one.
struct SweepHit {
    Ref<Component> mover;  // the kinematic body's collider that was swept
    Ref<Component> hit;
    Vec3 point;
    Vec3 normal;  // from the hit collider toward the mover
};

inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

class PhysicsScene {
public:
    explicit PhysicsScene(World& world);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // Membership. Adding what is already in, or removing what is out, does nothing.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ReaddCollider(Collider& collider);
    BodySlot* AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodySettingsChanged(Rigidbody& body);
    // Components already active when the physics is installed.
    void AddExisting();

    // The fixed step, in the frame loop's order.
    void Sync();
    void Simulate(float step);
    void WriteBack();
    void Deliver();

    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance, bool triggers) const;
    Vec3 Gravity() const { return gravity_; }
    void SetGravity(Vec3 gravity);
    int CollisionObjectCount() const { return bt_->getNumCollisionObjects(); }
    // Static colliders and triggers of the last step whose transform had changed, and
    // of those the ones that really moved and were placed again in Bullet.
    int CollidersExaminedLastStep() const { return examined_; }
    int CollidersPlacedLastStep() const { return placedCount_; }

    // The owner of a Bullet object for pair filtering: the body it is or moves with.
    static const BodySlot* OwnerBody(const btCollisionObject* object);

private:
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    struct Participant {
        std::uint32_t id = 0;
        ColliderSlot* collider = nullptr;
        BodySlot* body = nullptr;
    };
    struct Candidate {
        std::uint64_t key = 0;
        const btPersistentManifold* manifold = nullptr;
        int sweep = -1;  // index in sweeps_ when the pair was found by a sweep
        bool operator<(const Candidate& o) const {
            return key != o.key ? key < o.key : (manifold != nullptr) > (o.manifold != nullptr);
        }
    };

    Rigidbody* NearestBody(const Collider& collider) const;
    void Adopt(Rigidbody& body);
    void Rebuild(BodySlot& body);
    void Configure(BodySlot& body);
    void ApplyGravity(BodySlot& body);
    void ApplyDamping(BodySlot& body);
    btTransform PlaceOwn(const ColliderSlot& slot) const;
    btTransform PlaceInBody(const btTransform& bodyWorld, const ColliderSlot& slot) const;
    void SyncColliders();
    void SyncBodies();
    void Sweep(BodySlot& body, const btTransform& from, const btTransform& to);
    void Gather();
    static Participant Resolve(const btCollisionObject* object, int childIndex);
    static PendingSide MakeSide(const Participant& p);
    void DeliverTo(const PendingEvent& event, const PendingSide& self, const PendingSide& other, bool flip);

    World& world_;
    PairFilter filter_;
    btEmptyShape emptyShape_;  // a body with no solid collider still falls
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> bt_;
    Vec3 gravity_{0, -9.81f, 0};
    float dampingStep_ = 0;  // the step the bodies' damping was worked out for
    const Rigidbody* leaving_ = nullptr;  // the body being taken out; colliders look past it
    int examined_ = 0;
    int placedCount_ = 0;

    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    // Own-object colliders to look at in the next step: those added since, and those
    // whose object the World reported moved (taken into moved_).
    std::vector<ColliderSlot*> due_;
    std::vector<SceneObject*> moved_;
    void MarkDue(ColliderSlot& slot);
    std::vector<std::unique_ptr<BodySlot>> bodies_;
    // Per-step working lists, kept to avoid allocating each step.
    std::vector<Collider*> readd_;
    std::vector<BodySlot*> rebuild_;
    std::vector<BodySlot*> order_;
    std::vector<SweepHit> sweeps_;
    std::vector<Candidate> candidates_;
    std::vector<std::uint64_t> touching_;  // sorted pair keys touching after the last step
    std::vector<std::uint64_t> nextTouching_;
    std::vector<PendingEvent> events_;
    std::vector<PendingEvent> delivering_;
    std::vector<Ref<Component>> receivers_;
};

}  // namespace dl
