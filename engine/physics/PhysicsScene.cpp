// Membership of the simulation: colliders and rigid bodies entering and leaving it,
// the shapes built for them and the settings of each Bullet body. Called from the
// components' lifecycle hooks and setters, outside the Bullet step.
#include "engine/physics/PhysicsScene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletFrame.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace dl {
using namespace bullet_frame;

namespace {
// Keeps the Bullet world matched to the active components. AddCollider gives a component a
// ColliderSlot and AddBody gives one a BodySlot; the scene owns both and the components point back
// at them. A solid under a body becomes a child of that body's compound, while triggers and static
// colliders get a collision object of their own. Each change to a body's solids goes through
// Rebuild, which takes the body out, swaps the compound, runs Configure, puts it back and ends
// with ApplyGravity. Ids start at 1, so a physicsId_ of 0 means none was given yet.
std::uint32_t NextPhysicsId() {
    static std::uint32_t next = 0;
    return ++next;
}

constexpr float kMinExtent = 0.005f;  // smallest half extent or radius built
constexpr float kMinScale = 1e-4f;

// Drops the sign of a mirrored scale and keeps a flattened one above zero: -2 gives 2, and 0 gives
// 0.0001.
float AbsScale(float s) { return std::max(std::fabs(s), kMinScale); }

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& d, Vec3 scale) {
    const Vec3 s{AbsScale(scale.x), AbsScale(scale.y), AbsScale(scale.z)};
    switch (d.kind) {
        case ColliderShape::Kind::Box: {
            // Bullet takes half edges. A size of (2, 0, 1) at scale 1 becomes (1, 0.005, 0.5), and
            // its margin then drops to 0.0025. No axis is mirrored, as a box is symmetric.
            btVector3 half(std::max(d.size.x * s.x * 0.5f, kMinExtent), std::max(d.size.y * s.y * 0.5f, kMinExtent),
                           std::max(d.size.z * s.z * 0.5f, kMinExtent));
            auto box = std::make_unique<btBoxShape>(half);
            // Bullet keeps the margin inside the box; a thin box needs a thinner one.
            box->setMargin(std::min(0.04f, half[half.minAxis()] * 0.5f));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
            // gives 1.5.
            return std::make_unique<btSphereShape>(std::max(d.radius * std::max({s.x, s.y, s.z}), kMinExtent));
        case ColliderShape::Kind::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            // Uses the signed scale, not the absolute one, so a mirrored object gets a mirrored
            // hull. Passing false puts off the bounds update, which is then done once for all
            // points.
            for (Vec3 p : *d.points) hull->addPoint(ToBullet(Vec3::Scale(p, scale)), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);  // the hull grows by its margin
            return hull;
        }
    }
    return nullptr;
}

}  // namespace

// The filter needs both sides to accept, so an entry added to one group's mask must be added to
// the other's as well. As listed, two kinematic bodies never pair, nor do two static colliders,
// while triggers on bodies do meet each other.
int group::MaskOf(int g) {
    switch (g) {
        case kDynamic: return kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger | kQuery;
        case kKinematic: return kDynamic | kStatic | kStaticTrigger | kBodyTrigger | kQuery;
        case kStatic: return kDynamic | kKinematic | kBodyTrigger | kQuery;
        case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger | kQuery;
        case kBodyTrigger: return kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger | kQuery;
        // Group 0, used for a body without solids, ends here and pairs with nothing.
        default: return 0;
    }
}

// Once installed as the overlap callback this replaces Bullet's own group and mask test, so that
// test has to be repeated here.
bool PhysicsScene::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    // A body's own triggers and colliders never pair with it.
    const BodySlot* ownerA = OwnerBody(static_cast<const btCollisionObject*>(a->m_clientObject));
    // Without the null test, two objects that both lack a body would compare equal and be
    // rejected.
    return !ownerA || ownerA != OwnerBody(static_cast<const btCollisionObject*>(b->m_clientObject));
}

// A body's object leads to itself and a trigger's object to the body it hangs on; static colliders
// and untagged objects have no owner and give null.
const BodySlot* PhysicsScene::OwnerBody(const btCollisionObject* o) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kBodyTag) return static_cast<const BodySlot*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderTag) return static_cast<const ColliderSlot*>(o->getUserPointer())->body;
    return nullptr;
}

PhysicsScene::PhysicsScene(World& world) : world_(world) {
    // Bullet's default pools hold 4096 contact manifolds and pair algorithms (4.4 MB);
    // a stage has a few dozen touching pairs at most, and a full pool only means
    // later ones come from the heap, so a quarter of that is plenty.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    // Each part is handed to the next as a raw pointer, so the parts must be built in this order
    // and outlive bt_.
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    bt_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    bt_->setGravity(ToBullet(gravity_));
    // Static colliders sleep; they are re-placed by hand when their object moves.
    bt_->setForceUpdateAllAabbs(false);
    // ApplyDamping converts drag for this step length.
    dampingStep_ = world_.FixedDeltaTime();
    // The per-step lists start at a size a busy stage needs, so the first crowded
    // steps of a level do not grow them (steps allocate nothing once in play).
    sweeps_.reserve(64);
    candidates_.reserve(256);
    touching_.reserve(256);
    nextTouching_.reserve(256);
    events_.reserve(64);
    delivering_.reserve(64);
    receivers_.reserve(64);
    order_.reserve(64);
}

PhysicsScene::~PhysicsScene() {
    // Components outlive this: leave them out of the simulation, owning nothing.
    for (auto& b : bodies_) {
        if (b->inWorld) bt_->removeRigidBody(b->rigid.get());
        b->comp->slot_ = nullptr;
        b->comp->scene_ = nullptr;
    }
    for (auto& c : colliders_) {
        if (c->object) {
            bt_->removeCollisionObject(c->object.get());
            c->comp->Object().UnwatchPose(!c->rotationFree);
        }
        c->comp->slot_ = nullptr;
        c->comp->scene_ = nullptr;
    }
    bodies_.clear();
    colliders_.clear();
}

// Takes in what was active before the physics existed. Bodies enter in a first pass so that the
// colliders of the second find them in place; a component that already has a slot is left as it
// is.
void PhysicsScene::AddExisting() {
    for (SceneObject* o : world_.Objects()) {
        if (!o->ActiveInHierarchy() || o->DestroyPending()) continue;
        for (auto& c : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->Woken() && rb->IsActiveAndEnabled()) AddBody(*rb);
    }
    for (SceneObject* o : world_.Objects()) {
        if (!o->ActiveInHierarchy() || o->DestroyPending()) continue;
        for (auto& c : o->Components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->Woken() && col->IsActiveAndEnabled())
                AddCollider(*col);
    }
}

// Starts at the collider's own object and climbs. A disabled body does not stop the search, so the
// collider goes to the next body above, or to none. The body in leaving_ is passed over even
// though it may still be enabled.
Rigidbody* PhysicsScene::NearestBody(const Collider& c) const {
    for (SceneObject* o = &c.Object(); o; o = o->Parent())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb != leaving_ && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

// World pose for a trigger or static collider. With rotationFree set, the object's rotation is
// left out, since a sphere centred on its origin looks the same whichever way it turns.
btTransform PhysicsScene::PlaceOwn(const ColliderSlot& s) const {
    const Transform& t = s.comp->GetTransform();
    const Vec3 origin = t.TransformPoint(s.comp->center_);
    return ToBullet(origin, s.rotationFree ? Quat{} : t.Rotation());
}

// Pose of a solid relative to its body. A collider on a child object is placed in the world and
// then brought back through the inverse: with an unrotated body at x = 5 and the child at x = 7,
// the offset is 2.
btTransform PhysicsScene::PlaceInBody(const btTransform& bodyWorld, const ColliderSlot& s) const {
    const Transform& t = s.comp->GetTransform();
    if (&t == &s.body->comp->GetTransform()) {
        // On the body's own object the offset is fixed: the centre, scaled.
        return btTransform(btQuaternion::getIdentity(), ToBullet(Vec3::Scale(s.comp->center_, t.LossyScale())));
    }
    return bodyWorld.inverse() * ToBullet(t.TransformPoint(s.comp->center_), t.Rotation());
}

void PhysicsScene::AddCollider(Collider& c) {
    if (c.slot_ || !c.IsActiveAndEnabled()) return;
    ColliderShape desc;
    std::string problem;
    if (!IsFinite(c.center_)) problem = "the center is not a finite point";
    if (problem.empty() && !c.DescribeShape(desc, problem) && problem.empty()) problem = "the shape cannot be built";
    if (!problem.empty()) {
        Log::Error(c.Describe() + ": " + problem + "; it takes no part in the simulation");
        return;
    }
    if (!c.physicsId_) c.physicsId_ = NextPhysicsId();
    Rigidbody* rb = NearestBody(c);
    BodySlot* body = rb ? AddBody(*rb) : nullptr;

    auto slot = std::make_unique<ColliderSlot>();
    ColliderSlot& s = *slot;
    s.comp = &c;
    s.body = body;
    const Transform& t = c.GetTransform();
    s.scale = t.LossyScale();
    if (!IsFinite(s.scale)) s.scale = Vec3::One();
    s.parent = c.Object().Parent();
    s.shape = BuildShape(desc, s.scale);
    s.rotationFree = desc.kind == ColliderShape::Kind::Sphere && c.center_ == Vec3{};
    s.index = colliders_.size();
    colliders_.push_back(std::move(slot));
    c.slot_ = &s;
    c.scene_ = this;

    if (body && !c.isTrigger_) {
        s.placed = PlaceInBody(body->rigid->getWorldTransform(), s);
        body->solids.push_back(&s);
        Rebuild(*body);
        return;
    }
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setUserIndex(kColliderTag);
    s.object->setUserPointer(&s);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object->setCollisionFlags(flags);
    s.placed = PlaceOwn(s);
    s.seenPosition = c.GetTransform().Position();
    if (!IsFinite(FromBullet(s.placed.getOrigin()))) {
        Log::Error(c.Describe() + ": its transform is not finite; placed at the origin until it is");
        c.poseReported_ = true;
        s.placed = btTransform::getIdentity();
    }
    s.object->setWorldTransform(s.placed);
    const int g = c.isTrigger_ ? (body ? group::kBodyTrigger : group::kStaticTrigger) : group::kStatic;
    bt_->addCollisionObject(s.object.get(), g, group::MaskOf(g));
    s.object->setActivationState(ISLAND_SLEEPING);
    if (body) body->triggers.push_back(&s);
    // Looked at in the next step (it may move before), then only once its object moves
    // (a centred sphere: not when it only turns).
    c.Object().WatchPose(!s.rotationFree);
    MarkDue(s);
}

void PhysicsScene::MarkDue(ColliderSlot& s) {
    if (s.due) return;
    s.due = true;
    due_.push_back(&s);
}

void PhysicsScene::RemoveCollider(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    if (s->object) {
        bt_->removeCollisionObject(s->object.get());
        c.Object().UnwatchPose(!s->rotationFree);
    }
    if (s->due) std::erase(due_, s);
    c.slot_ = nullptr;
    c.scene_ = nullptr;
    if (BodySlot* b = s->body) {
        auto& list = s->object ? b->triggers : b->solids;
        list.erase(std::find(list.begin(), list.end(), s));
        // The body lets go of the shape before the slot (and the shape) are freed.
        if (!s->object) Rebuild(*b);
    }
    const std::size_t i = s->index;
    if (i + 1 != colliders_.size()) {
        std::swap(colliders_[i], colliders_.back());
        colliders_[i]->index = i;
    }
    colliders_.pop_back();
}

// Starts over with a fresh slot, so values, scale and nearest body are all read again. If the
// values are now bad, the collider stays out.
void PhysicsScene::ReaddCollider(Collider& c) {
    RemoveCollider(c);
    AddCollider(c);
}

// Returns the existing slot if there is one, and null for a body that is disabled or just leaving.
// Bad mass or drag does not keep a body out: the component's own value is replaced and the body
// enters with it.
BodySlot* PhysicsScene::AddBody(Rigidbody& rb) {
    if (rb.slot_) return rb.slot_;
    if (!rb.IsActiveAndEnabled() || &rb == leaving_) return nullptr;
    if (!IsFinite(rb.mass_) || rb.mass_ <= 0) {
        Log::Error(rb.TypeName() + " on \"" + rb.Object().Name() + "\": the mass must be a positive number, got " +
                   std::to_string(rb.mass_) + "; it is 1");
        rb.mass_ = 1;
    }
    auto fixDrag = [&rb](float& drag, const char* what) {
        if (IsFinite(drag) && drag >= 0) return;
        Log::Error(rb.TypeName() + " on \"" + rb.Object().Name() + "\": " + what +
                   " must be zero or more, got " + std::to_string(drag) + "; it is 0");
        drag = 0;
    };
    fixDrag(rb.drag_, "drag");
    fixDrag(rb.angularDrag_, "angular drag");
    if (!rb.physicsId_) rb.physicsId_ = NextPhysicsId();

    auto slot = std::make_unique<BodySlot>();
    BodySlot& b = *slot;
    b.comp = &rb;
    // The empty shape and unit inertia only fill the constructor; Rebuild and Configure set the
    // real ones. There is no motion state, so poses are written to the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, &emptyShape_, btVector3(1, 1, 1));
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserIndex(kBodyTag);
    b.rigid->setUserPointer(&b);
    b.rigid->setSleepingThresholds(0.05f, 0.05f);
    const Transform& t = rb.GetTransform();
    // A transform that is not finite starts the body at the origin, so no bad number reaches
    // Bullet.
    btTransform pose = btTransform::getIdentity();
    if (IsFinite(t.Position()) && IsFinite(t.Rotation())) pose = ToBullet(t.Position(), t.Rotation());
    b.rigid->setWorldTransform(pose);
    b.rigid->setInterpolationWorldTransform(pose);
    b.kinematic = rb.FollowsTransform();  // a new body is not "released" from following
    b.syncTime = world_.Time();
    b.index = bodies_.size();
    bodies_.push_back(std::move(slot));
    // Must be set before Adopt: the colliders it re-adds call AddBody again, and have to find this
    // slot instead of making a second one.
    rb.slot_ = &b;
    rb.scene_ = this;

    Adopt(rb);
    // Needed even after Adopt, because a body with no solids would otherwise never be put into the
    // world.
    Rebuild(b);
    if (!b.kinematic) {
        // Comes after Rebuild, since Configure sets the factors used here. With Y frozen, a stored
        // (3, 2, 0) starts as (3, 0, 0). Angular velocity is kept in degrees on the component and
        // in radians in Bullet.
        b.rigid->setLinearVelocity(ToBullet(rb.velocity_) * b.rigid->getLinearFactor());
        b.rigid->setAngularVelocity(AxialToBullet(rb.angularVelocity_ * kDeg2Rad) * b.rigid->getAngularFactor());
    }
    return &b;
}

void PhysicsScene::Adopt(Rigidbody& rb) {
    // Colliders that entered before this body (added first, or static, or under an
    // ancestor's body) move into it now.
    std::vector<Collider*> found;
    // Walks the whole subtree. The NearestBody test leaves colliders under a nearer enabled body
    // alone, and those already in this body are not added twice.
    std::vector<SceneObject*> stack{&rb.Object()};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->Components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->slot_ && NearestBody(*col) == &rb &&
                                                               (!col->slot_->body || col->slot_->body->comp != &rb))
                found.push_back(col);
        for (SceneObject* child : o->Children()) stack.push_back(child);
    }
    for (Collider* col : found) ReaddCollider(*col);
}

// Takes the body and its colliders out, then offers the colliders a new home. The links are
// cleared and the slot freed before any of them is added back.
void PhysicsScene::RemoveBody(Rigidbody& rb) {
    BodySlot* b = rb.slot_;
    if (!b) return;
    if (!b->kinematic) {
        // Kept on the component, in its own frame and units, so that AddBody can start it moving
        // again at the same speed.
        rb.velocity_ = FromBullet(b->rigid->getLinearVelocity());
        rb.angularVelocity_ = AxialFromBullet(b->rigid->getAngularVelocity()) * kRad2Deg;
    }
    // Out of the Bullet world first: its compound still points at the colliders' shapes.
    if (b->inWorld) bt_->removeRigidBody(b->rigid.get());
    b->inWorld = false;
    // Turns Rebuild into a no-op, so removing the members one by one does not put the body back
    // into the world.
    b->leaving = true;
    // Copied first, because RemoveCollider erases from the very lists being read.
    std::vector<Collider*> members;
    for (ColliderSlot* s : b->solids) members.push_back(s->comp);
    for (ColliderSlot* s : b->triggers) members.push_back(s->comp);
    for (Collider* c : members) RemoveCollider(*c);
    rb.slot_ = nullptr;
    rb.scene_ = nullptr;
    const std::size_t i = b->index;
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
    // Its colliders fall back to an ancestor's body, or become static.
    const Rigidbody* previous = leaving_;
    // The component may still count as enabled here, so without this mark NearestBody would find
    // it and AddCollider would bring the body straight back.
    leaving_ = &rb;
    for (Collider* c : members)
        if (c->IsActiveAndEnabled() && !c->Object().DestroyPending()) AddCollider(*c);
    // The earlier value is restored, not null, so a removal nested inside another keeps the outer
    // mark.
    leaving_ = previous;
}

void PhysicsScene::BodySettingsChanged(Rigidbody& rb) {
    BodySlot* b = rb.slot_;
    if (!b) return;
    if (rb.FollowsTransform() != b->kinematic) {
        Rebuild(*b);  // the broadphase group changes with it
        return;
    }
    // Mass comes before gravity, because Bullet turns the acceleration into a force with the mass
    // the body has at that moment.
    Configure(*b);
    ApplyGravity(*b);
}

// Gives Bullet a compound that matches solids. The body leaves the world while its shape changes
// and enters again under the group its current state calls for.
void PhysicsScene::Rebuild(BodySlot& b) {
    if (b.leaving) return;
    btRigidBody& r = *b.rigid;
    if (b.inWorld) bt_->removeRigidBody(&r);
    b.inWorld = false;
    std::unique_ptr<btCompoundShape> compound;
    if (!b.solids.empty()) {
        // False leaves out the compound's internal bounding tree. Children go in list order, which
        // Resolve counts on to turn a child index into a collider.
        compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
        for (ColliderSlot* s : b.solids) compound->addChildShape(s->placed, s->shape.get());
        r.setCollisionShape(compound.get());
    } else {
        r.setCollisionShape(&emptyShape_);
    }
    // The old compound is freed only now, after the body has been pointed at the new shape.
    b.compound = std::move(compound);
    Configure(b);
    // A body without a solid collider meets nothing but still moves.
    const int g = b.solids.empty() ? 0 : (b.kinematic ? group::kKinematic : group::kDynamic);
    bt_->addRigidBody(&r, g, group::MaskOf(g));
    b.inWorld = true;
    ApplyGravity(b);  // adding resets it to the world's
}

// Copies the component's settings onto the Bullet body. Until the last line b.kinematic still
// holds the previous state, and comparing it with the new one shows whether the body has just been
// taken over by its transform or released from it.
void PhysicsScene::Configure(BodySlot& b) {
    Rigidbody& rb = *b.comp;
    btRigidBody& r = *b.rigid;
    const bool kinematic = rb.FollowsTransform();
    // Both bits are cleared first, so a body switching to dynamic does not keep a leftover static
    // or kinematic mark.
    const int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
        r.setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks a massless body static; kinematic it must be, to move and meet statics.
        r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setLinearFactor(btVector3(1, 1, 1));
        r.setAngularFactor(btVector3(1, 1, 1));
        r.setCcdMotionThreshold(0);
        r.forceActivationState(DISABLE_DEACTIVATION);
        if (!b.kinematic) {
            r.setLinearVelocity(btVector3(0, 0, 0));
            r.setAngularVelocity(btVector3(0, 0, 0));
            r.setInterpolationWorldTransform(r.getWorldTransform());
        }
    } else {
        btVector3 inertia(rb.mass_ / 6, rb.mass_ / 6, rb.mass_ / 6);  // a unit cube's, without a shape
        // Replaces the cube's value when there are solids; with none, a mass of 6 keeps an inertia
        // of 1 on each axis.
        if (b.compound) b.compound->calculateLocalInertia(rb.mass_, inertia);
        r.setMassProps(rb.mass_, inertia);
        r.setCollisionFlags(flags);
        // A frozen axis gets factor 0. These need no change of frame, as mirroring alters only
        // signs.
        r.setLinearFactor(btVector3(rb.freezePositionX_ ? 0 : 1, rb.freezePositionY_ ? 0 : 1, rb.freezePositionZ_ ? 0 : 1));
        r.setAngularFactor(btVector3(rb.freezeRotationX_ ? 0 : 1, rb.freezeRotationY_ ? 0 : 1, rb.freezeRotationZ_ ? 0 : 1));
        ApplyDamping(b);
        if (rb.continuousCollision_ && b.compound) {
            btVector3 lo, hi;
            b.compound->getAabb(btTransform::getIdentity(), lo, hi);
            // Half the thinnest side of the bounds. For a unit cube that is 0.5, so sweeping
            // starts at 0.25 of movement in a step and uses a sphere of radius 0.2, which fits
            // inside the shape.
            const btScalar half = ((hi - lo) * 0.5f)[((hi - lo)).minAxis()];
            r.setCcdMotionThreshold(half * 0.5f);
            r.setCcdSweptSphereRadius(half * 0.4f);
        } else {
            r.setCcdMotionThreshold(0);
        }
        if (b.kinematic) {  // released from following its transform: starts at rest
            r.setLinearVelocity(btVector3(0, 0, 0));
            r.setAngularVelocity(btVector3(0, 0, 0));
        }
        // An axis frozen while the body was moving loses its speed at once.
        r.setLinearVelocity(r.getLinearVelocity() * r.getLinearFactor());
        r.setAngularVelocity(r.getAngularVelocity() * r.getAngularFactor());
        // Bullet's ordinary state setter does not leave DISABLE_DEACTIVATION, so a released body
        // has to be forced out of it before it can sleep again.
        if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
    }
    r.updateInertiaTensor();
    // Updated last, since the branches above compare against the old value.
    b.kinematic = kinematic;
}

// The flag keeps Bullet from writing the world's gravity over a body that opted out, when it is
// added or when the world's value changes. Kinematic bodies are skipped because their transform
// drives them.
void PhysicsScene::ApplyGravity(BodySlot& b) {
    if (b.kinematic) return;
    btRigidBody& r = *b.rigid;
    if (b.comp->useGravity_) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(ToBullet(gravity_));
    } else {
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsScene::ApplyDamping(BodySlot& b) {
    // Bullet scales velocity by (1 - d)^step; pick d so a step scales it by (1 - drag × step).
    auto damping = [step = dampingStep_](float drag) -> float {
        if (drag <= 0 || step <= 0) return 0;
        // Drag 2 with a step of 0.02 keeps 0.96 of the speed, so d = 1 - 0.96^50, about 0.87, and
        // Bullet's (1 - d)^0.02 gives 0.96 back.
        const float keep = 1 - drag * step;
        // From drag × step = 1 upwards, such as drag 50 at 0.02, nothing is kept. This also keeps
        // a negative base out of pow.
        if (keep <= 0) return 1;
        return 1 - std::pow(keep, 1 / step);
    };
    b.rigid->setDamping(damping(b.comp->drag_), damping(b.comp->angularDrag_));
}

void PhysicsScene::SetGravity(Vec3 g) {
    if (!IsFinite(g)) {
        Log::Error("physics: gravity must be finite; it stays as it was");
        return;
    }
    // Stored as well as passed on, because ApplyGravity reads it for each body rebuilt later.
    gravity_ = g;
    bt_->setGravity(ToBullet(g));
    // Bullet only updates awake bodies; sleeping ones must learn it too.
    for (auto& b : bodies_) {
        ApplyGravity(*b);
        // A body asleep on a floor would otherwise stay put under the new pull; those without
        // gravity are not woken for it.
        if (!b->kinematic && b->comp->useGravity_) b->rigid->activate(true);
    }
}

}  // namespace dl
