// Contact-begin and trigger-entry: pairs touching after each Bullet step (from its
// contact manifolds and from the kinematic sweeps) are compared with the pairs of the
// step before; new ones become events, delivered once the step is over so handlers
// may destroy or create anything.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletFrame.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/Rigidbody.h"

namespace dl {
using namespace bullet_frame;

namespace {
// Finds which pairs began touching in a step and tells the components on both sides. Gather
// collects candidates from manifolds and sweeps, sorts them by pair key, and queues an event for
// each key absent from touching_, the sorted list of the step before. Deliver then sends each
// event twice, once from either side, through DeliverTo. Events hold Refs and copied velocities
// instead of slots, because handlers can destroy objects between one call and the next. The key
// puts the smaller id in the high half, so ids 7 and 3 give the same key in either order.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}
}  // namespace

// Solids of a body share one Bullet object, so the child index picks the collider; it matches the
// place in solids because Rebuild adds children in that order. An index out of range falls back to
// the first solid. The id is the body's, so a crate of three boxes landing on one floor makes one
// pair, not three. An object with neither tag leaves collider unset, and Gather skips it.
PhysicsScene::Participant PhysicsScene::Resolve(const btCollisionObject* o, int childIndex) {
    Participant p;
    if (o->getUserIndex() == kBodyTag) {
        auto* b = static_cast<BodySlot*>(o->getUserPointer());
        p.body = b;
        p.id = b->comp->physicsId_;
        if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
            p.collider = b->solids[childIndex];
        else if (!b->solids.empty())
            p.collider = b->solids.front();
    } else if (o->getUserIndex() == kColliderTag) {
        auto* s = static_cast<ColliderSlot*>(o->getUserPointer());
        p.collider = s;
        p.body = s->body;
        p.id = s->comp->physicsId_;
    }
    return p;
}

PendingSide PhysicsScene::MakeSide(const Participant& p) {
    PendingSide side;
    SceneObject& own = p.collider->comp->Object();
    side.collider = Ref<Component>(p.collider->comp);
    side.object = Ref<SceneObject>(&own);
    // Set only when the body sits on another object; otherwise DeliverTo would call the same
    // object's components twice.
    if (p.body && &p.body->comp->Object() != &own) side.bodyObject = Ref<SceneObject>(&p.body->comp->Object());
    side.velocity = p.body ? p.body->velocity : Vec3{};
    return side;
}

void PhysicsScene::Gather() {
    candidates_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        const Participant a = Resolve(m->getBody0(), first.m_index0);
        const Participant b = Resolve(m->getBody1(), first.m_index1);
        if (!a.collider || !b.collider) continue;
        // The manifold pointer is used again further down in this call, before Bullet steps and
        // can release it.
        candidates_.push_back({PairKey(a.id, b.id), m, -1});
    }
    for (std::size_t i = 0; i < sweeps_.size(); ++i) {
        auto* mover = static_cast<Collider*>(sweeps_[i].mover.Get());
        auto* hit = static_cast<Collider*>(sweeps_[i].hit.Get());
        // Components' physics steps run between the sweep and here; either may have left.
        if (!mover || !hit || !mover->slot_ || !hit->slot_ || !mover->slot_->body) continue;
        candidates_.push_back({PairKey(mover->slot_->body->comp->physicsId_, hit->physicsId_), nullptr, int(i)});
    }
    std::sort(candidates_.begin(), candidates_.end());

    nextTouching_.clear();
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const Candidate& c = candidates_[i];
        // Equal keys are neighbours after the sort, so looking one back is enough to drop
        // duplicates.
        if (i > 0 && candidates_[i - 1].key == c.key) continue;  // the manifold sorts first and wins
        // Recorded even for pairs that are not new, or they would count as new again next step.
        // Keys go in ascending order, which the binary search relies on.
        nextTouching_.push_back(c.key);
        if (std::binary_search(touching_.begin(), touching_.end(), c.key)) continue;

        PendingEvent e;
        if (c.manifold) {
            const btPersistentManifold* m = c.manifold;
            const btManifoldPoint& first = m->getContactPoint(0);
            const Participant a = Resolve(m->getBody0(), first.m_index0);
            const Participant b = Resolve(m->getBody1(), first.m_index1);
            e.trigger = a.collider->comp->isTrigger_ || b.collider->comp->isTrigger_;
            e.a = MakeSide(a);
            e.b = MakeSide(b);
            // Keeps the loop within the four points an event is filled with.
            e.pointCount = std::min(m->getNumContacts(), 4);
            for (int k = 0; k < e.pointCount; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                e.points[k].point = FromBullet((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                e.points[k].normal = FromBullet(p.m_normalWorldOnB);  // Bullet's normal points from B to A
            }
        } else {
            const SweepHit& h = sweeps_[c.sweep];
            auto* mover = static_cast<Collider*>(h.mover.Get());
            auto* hit = static_cast<Collider*>(h.hit.Get());
            Participant a{mover->slot_->body->comp->physicsId_, mover->slot_, mover->slot_->body};
            Participant b{hit->physicsId_, hit->slot_, hit->slot_->body};
            e.trigger = hit->isTrigger_;
            e.a = MakeSide(a);
            e.b = MakeSide(b);
            e.pointCount = 1;
            e.points[0] = {h.point, h.normal};
        }
        events_.push_back(e);
    }
    // Pairs that parted are missing from the new list, so touching again later raises a fresh
    // event.
    touching_.swap(nextTouching_);
    sweeps_.clear();
}

void PhysicsScene::Deliver() {
    if (events_.empty()) return;
    // Swapping leaves events_ empty, so anything queued during delivery waits for the next call,
    // and both lists keep their capacity.
    delivering_.swap(events_);
    for (const PendingEvent& e : delivering_) {
        DeliverTo(e, e.a, e.b, false);
        DeliverTo(e, e.b, e.a, true);
    }
    delivering_.clear();
}

void PhysicsScene::DeliverTo(const PendingEvent& e, const PendingSide& self, const PendingSide& other, bool flip) {
    Contact contact;
    TriggerContact trigger;
    contact.pointCount = e.pointCount;
    for (int k = 0; k < e.pointCount; ++k) {
        contact.points[k] = e.points[k];
        // Stored normals point from b to a, towards the first receiver; flipping makes them point
        // towards the second one too. If a gets (0, 1, 0), b gets (0, -1, 0).
        if (flip) contact.points[k].normal = -contact.points[k].normal;
    }
    // A body moving at (5, 0, 0) into a static wall reads (5, 0, 0), while the wall's side reads
    // (-5, 0, 0).
    contact.relativeVelocity = self.velocity - other.velocity;

    const Ref<SceneObject>* targets[2] = {&self.object, &self.bodyObject};
    for (const Ref<SceneObject>* targetRef : targets) {
        SceneObject* target = targetRef->Get();
        if (!target) continue;
        receivers_.clear();
        // A copy of the list, as a handler may add or remove components on the object being
        // walked.
        for (auto& c : target->Components()) receivers_.emplace_back(c.get());
        for (const Ref<Component>& r : receivers_) {
            Component* receiver = r.Get();
            // Re-read every time: an earlier handler may have removed any of these.
            Component* mine = self.collider.Get();
            Component* theirs = other.collider.Get();
            SceneObject* otherObject = other.object.Get();
            if (!receiver || !mine || !theirs || !otherObject || !receiver->IsActiveAndEnabled()) continue;
            if (e.trigger) {
                trigger.other = otherObject;
                trigger.otherCollider = theirs;
                trigger.thisCollider = mine;
                receiver->OnTriggerEntry(trigger);
            } else {
                contact.other = otherObject;
                contact.otherCollider = theirs;
                contact.thisCollider = mine;
                receiver->OnContactBegin(contact);
            }
        }
    }
}

}  // namespace dl
