// The fixed step on the Bullet side: placing what follows its transform (static
// colliders, triggers, kinematic bodies, with a sweep so fast movers still meet what
// they cross), stepping Bullet, and writing free bodies' poses back to their objects.
#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletFrame.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

namespace dl {
using namespace bullet_frame;

namespace {
// A kinematic body moving further than this in one step was put somewhere, not
// driven there: it is not swept and gains no velocity from the jump.
constexpr float kTeleportDistance = 10.0f;

bool SameScale(Vec3 a, Vec3 b) {
    auto close = [](float x, float y) { return std::fabs(x - y) <= 1e-5f * std::max(1.0f, std::fabs(x)); };
    return close(a.x, b.x) && close(a.y, b.y) && close(a.z, b.z);
}

// Tolerant: poses written back and read again differ by rounding.
bool SamePose(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-8f) return false;
    const btMatrix3x3& m = a.getBasis();
    const btMatrix3x3& n = b.getBasis();
    for (int r = 0; r < 3; ++r)
        if ((m[r] - n[r]).length2() > 1e-10f) return false;
    return true;
}

bool FinitePose(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btMatrix3x3& m = t.getBasis();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(m[0].x()) &&
           std::isfinite(m[1].y()) && std::isfinite(m[2].z()) && std::isfinite(m[0].y()) && std::isfinite(m[1].z());
}

int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
    return d;
}

// Collects every static collider or trigger a swept shape crosses, not only the first.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const BodySlot* self = nullptr;
    Collider* mover = nullptr;
    std::vector<SweepHit>* out = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        return PhysicsScene::OwnerBody(static_cast<const btCollisionObject*>(proxy->m_clientObject)) != self;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btCollisionObject* o = r.m_hitCollisionObject;
        if (o->getUserIndex() == kColliderTag) {
            const auto* slot = static_cast<const ColliderSlot*>(o->getUserPointer());
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            out->push_back({Ref<Component>(mover), Ref<Component>(slot->comp),
                            FromBullet(r.m_hitPointLocal), FromBullet(n)});
        }
        return m_closestHitFraction;  // stays 1: every object along the way is reported
    }
};
}  // namespace

void PhysicsScene::Sync() {
    SyncColliders();
    SyncBodies();
    // Colliders scaled or re-parented enter again after the loops, which they would reorder.
    for (Collider* c : readd_) ReaddCollider(*c);
    readd_.clear();
    for (BodySlot* b : rebuild_) {
        // Re-entering builds each solid's shape at its new scale and finds its body again.
        std::vector<Collider*> members;
        for (ColliderSlot* s : b->solids) members.push_back(s->comp);
        for (Collider* c : members) ReaddCollider(*c);
    }
    rebuild_.clear();
    for (auto& b : bodies_)
        if (b->sweepPending) {
            b->sweepPending = false;
            Sweep(*b, b->sweepFrom, b->rigid->getWorldTransform());
        }
}

void PhysicsScene::SyncColliders() {
    examined_ = placedCount_ = 0;
    // Only the colliders that are new or whose object moved are looked at, in table
    // order as a walk over all of them would meet them.
    world_.TakeMovedPoses(moved_);
    for (SceneObject* o : moved_)
        for (const auto& comp : o->Components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->slot_ && c->slot_->object) MarkDue(*c->slot_);
    moved_.clear();
    std::sort(due_.begin(), due_.end(), [](const ColliderSlot* a, const ColliderSlot* b) { return a->index < b->index; });
    for (ColliderSlot* slot : due_) {
        ColliderSlot& s = *slot;
        s.due = false;
        const Transform& t = s.comp->GetTransform();
        // Unmoved since it was last placed (static scenery, resting triggers): nothing to do.
        if (t.PoseVersion() == s.seenPose) continue;
        s.seenPose = t.SeenPoseVersion();
        ++examined_;
        if (!SameScale(t.LossyScale(), s.scale) || s.comp->Object().Parent() != s.parent) {
            readd_.push_back(s.comp);
            continue;
        }
        if (s.rotationFree) {
            // A centred sphere that turned with its parent has not moved: its place
            // would come out as it did the last time, so the outcome stands.
            const Vec3 at = t.Position();
            if (std::memcmp(&at, &s.seenPosition, sizeof at) == 0) continue;
            s.seenPosition = at;
        }
        const btTransform placed = PlaceOwn(s);
        if (!FinitePose(placed)) {
            if (!s.comp->poseReported_) {
                Log::Error(s.comp->Describe() + ": its transform is not finite; it stays where it was");
                s.comp->poseReported_ = true;
            }
            continue;
        }
        if (SamePose(placed, s.placed)) continue;
        s.placed = placed;
        s.object->setWorldTransform(placed);
        bt_->updateSingleAabb(s.object.get());
        ++placedCount_;
    }
    due_.clear();
}

void PhysicsScene::SyncBodies() {
    const float step = world_.FixedDeltaTime();
    for (auto& slot : bodies_) {
        BodySlot& b = *slot;
        const Transform& t = b.comp->GetTransform();
        const btTransform target = ToBullet(t.Position(), t.Rotation());
        if (!FinitePose(target)) {
            if (!b.poseReported) {
                Log::Error("Rigidbody on \"" + b.comp->Object().Name() + "\": its transform is not finite; it stays where it was");
                b.poseReported = true;
            }
            continue;
        }
        // Colliders on child objects may have moved, or been scaled, relative to the body.
        bool childMoved = false;
        for (std::size_t k = 0; k < b.solids.size(); ++k) {
            ColliderSlot& s = *b.solids[k];
            const Transform& ct = s.comp->GetTransform();
            if (!SameScale(ct.LossyScale(), s.scale) || s.comp->Object().Parent() != s.parent) {
                if (std::find(rebuild_.begin(), rebuild_.end(), &b) == rebuild_.end()) rebuild_.push_back(&b);
                break;
            }
            if (&ct == &t) continue;
            const btTransform local = PlaceInBody(target, s);
            if (SamePose(local, s.placed)) continue;
            s.placed = local;
            b.compound->updateChildTransform(static_cast<int>(k), local, true);
            childMoved = true;
        }
        btRigidBody& r = *b.rigid;
        const btTransform now = r.getWorldTransform();
        if (b.kinematic) {
            // Transforms are written once a frame and steps fall between frames, so the
            // reported velocity is the motion over the frames since it was last placed.
            const double time = world_.Time();
            const float since = static_cast<float>(time - b.syncTime);
            const btVector3 moved = target.getOrigin() - now.getOrigin();
            if (SamePose(target, now)) {
                if (since > 0) b.velocity = {};
            } else if (moved.length2() > kTeleportDistance * kTeleportDistance) {
                r.setWorldTransform(target);
                r.setInterpolationWorldTransform(target);
                b.velocity = {};
                childMoved = true;
            } else {
                // Bullet derives its own kinematic velocity, for pushing, from the step.
                r.setWorldTransform(target);
                b.velocity = FromBullet(moved) / (since > 0 ? since : step);
                b.sweepPending = moved.length2() > 1e-10f;
                b.sweepFrom = now;
                childMoved = true;
            }
            if (since > 0) b.syncTime = time;
        } else if (!SamePose(target, now)) {
            // The game moved a free body: it jumps there and keeps its velocity.
            r.setWorldTransform(target);
            r.setInterpolationWorldTransform(target);
            r.activate(true);
            childMoved = true;
        }
        if (childMoved && b.inWorld) bt_->updateSingleAabb(&r);
    }
}

void PhysicsScene::Sweep(BodySlot& b, const btTransform& from, const btTransform& to) {
    for (ColliderSlot* s : b.solids) {
        auto* convex = dynamic_cast<btConvexShape*>(s->shape.get());
        if (!convex) continue;
        SweepCallback cb;
        cb.self = &b;
        cb.mover = s->comp;
        cb.out = &sweeps_;
        cb.m_collisionFilterGroup = group::kQuery;
        cb.m_collisionFilterMask = group::kStatic | group::kStaticTrigger | group::kBodyTrigger;
        bt_->convexSweepTest(convex, from * s->placed, to * s->placed, cb);
    }
}

void PhysicsScene::Simulate(float step) {
    if (!(step > 0) || !std::isfinite(step)) {
        Log::Error("physics: a step of " + std::to_string(step) + " s cannot be simulated; skipped");
        return;
    }
    if (step != dampingStep_) {
        dampingStep_ = step;
        for (auto& b : bodies_)
            if (!b->kinematic) ApplyDamping(*b);
    }
    for (auto& b : bodies_)
        if (!b->kinematic) b->velocity = FromBullet(b->rigid->getLinearVelocity());
    bt_->stepSimulation(step, 0, step);
    Gather();
}

void PhysicsScene::WriteBack() {
    // Parents first: a child's world pose is only right once its parent has moved.
    order_.clear();
    for (auto& b : bodies_)
        if (!b->kinematic && b->inWorld) {
            b->depth = Depth(b->comp->Object());
            order_.push_back(b.get());
        }
    std::sort(order_.begin(), order_.end(), [](const BodySlot* a, const BodySlot* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->index < b->index;
    });
    for (BodySlot* b : order_) {
        const btTransform& w = b->rigid->getWorldTransform();
        Transform& t = b->comp->GetTransform();
        t.SetPosition(FromBullet(w.getOrigin()));
        t.SetRotation(FromBullet(w.getRotation()));
    }
}

}  // namespace dl
