// The bare Bullet anchor: copies the World's active colliders into a plain Bullet
// world and steps it with a swept kinematic car; see BareBullet.h.
#include "bench/BareBullet.h"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"

namespace {
// Collision filter bits. Bullet pairs two objects when each one's group is in the other's mask, so
// the copied colliders, which list only the car and the query, are never tested against one
// another.
constexpr int kStatic = 2, kKinematic = 4, kTrigger = 8, kQuery = 32;
constexpr float kSpeed = 15, kRadius = 10;

btVector3 Bt(dl::Vec3 v) { return {v.x, v.y, v.z}; }

struct AllHits : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self = nullptr;
    int* hits = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ConvexResultCallback::needsCollision(proxy) && proxy->m_clientObject != self;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
        ++*hits;
        // Bullet shortens the sweep to the returned fraction; handing back the unchanged one,
        // which starts at 1, keeps farther objects in the test.
        return m_closestHitFraction;
    }
};
}  // namespace

BareBullet::BareBullet(const dl::World& world, const dl::SceneObject* car) {
    bt_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
    // Stays in use when the car has no solid box collider; with several, the last one visited
    // wins.
    dl::Vec3 carSize{1.8f, 1, 4};
    for (dl::SceneObject* o : world.Objects()) {
        if (!o->ActiveInHierarchy() || o->DestroyPending()) continue;
        for (auto& c : o->Components()) {
            auto* collider = dynamic_cast<dl::Collider*>(c.get());
            if (!collider || !collider->Enabled()) continue;
            dl::ColliderShape shape;
            std::string problem;
            if (!collider->DescribeShape(shape, problem)) continue;
            const dl::Vec3 scale = o->transform.LossyScale();
            if (car && o->IsDescendantOf(car)) {
                if (shape.kind == dl::ColliderShape::Kind::Box && !collider->IsTrigger())
                    carSize = dl::Vec3::Scale(shape.size, scale);
                continue;
            }
            std::unique_ptr<btCollisionShape> s;
            switch (shape.kind) {
                case dl::ColliderShape::Kind::Box:
                    // Bullet boxes take half extents: a size of 2 at scale 3 becomes 3.
                    s = std::make_unique<btBoxShape>(Bt(dl::Vec3::Scale(shape.size, scale) * 0.5f));
                    break;
                case dl::ColliderShape::Kind::Sphere:
                    // A sphere cannot stretch unevenly, so the largest axis sets it: radius 0.5 at
                    // scale (1, 2, 1) gives 1.
                    s = std::make_unique<btSphereShape>(shape.radius * std::max({scale.x, scale.y, scale.z}));
                    break;
                case dl::ColliderShape::Kind::ConvexHull: {
                    auto hull = std::make_unique<btConvexHullShape>();
                    for (dl::Vec3 p : *shape.points) hull->addPoint(Bt(dl::Vec3::Scale(p, scale)), false);
                    hull->recalcLocalAabb();
                    s = std::move(hull);
                    break;
                }
            }
            // The object keeps a raw pointer to its shape, so both are moved into members below to
            // outlast this loop.
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(s.get());
            const dl::Vec3 at = o->transform.TransformPoint(collider->Center());
            const dl::Quat q = o->transform.Rotation();
            object->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(at)));
            const bool trigger = collider->IsTrigger();
            if (trigger) object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            const int group = trigger ? kTrigger : kStatic;
            bt_->addCollisionObject(object.get(), group, kKinematic | kQuery);
            shapes_.push_back(std::move(s));
            objects_.push_back(std::move(object));
        }
    }
    // Puts the centre kRadius along x from the car, so angle 0 is the car's starting position.
    if (car) centre_ = car->transform.Position() + dl::Vec3{kRadius, 0, 0};
    carShape_ = std::make_unique<btBoxShape>(Bt(carSize * 0.5f));
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, carShape_.get());
    car_ = std::make_unique<btRigidBody>(info);
    car_->setCollisionFlags(car_->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    car_->setActivationState(DISABLE_DEACTIVATION);
    car_->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(centre_ - dl::Vec3{kRadius, 0, 0})));
    bt_->addRigidBody(car_.get(), kKinematic, kStatic | kTrigger);
}

// Members are destroyed in reverse order, so the objects would go before bt_, which would then
// hold dangling pointers; they are detached here first.
BareBullet::~BareBullet() {
    bt_->removeRigidBody(car_.get());
    for (auto& o : objects_) bt_->removeCollisionObject(o.get());
}

void BareBullet::Step(float step) {
    const btTransform from = car_->getWorldTransform();
    // Angle is arc length over radius: a step of 0.02 turns 0.03 radians, which is 0.3 units along
    // the circle.
    angle_ += kSpeed / kRadius * step;
    const btVector3 at = Bt(centre_) + btVector3(-std::cos(angle_) * kRadius, 0, std::sin(angle_) * kRadius);
    const btTransform to(btQuaternion(btVector3(0, 1, 0), -angle_), at);
    car_->setWorldTransform(to);
    // Moving the transform by hand leaves the broadphase box at the old pose until this call.
    bt_->updateSingleAabb(car_.get());
    AllHits cb;
    cb.self = car_.get();
    cb.hits = &hits_;
    cb.m_collisionFilterGroup = kQuery;
    cb.m_collisionFilterMask = kStatic | kTrigger;
    bt_->convexSweepTest(carShape_.get(), from, to, cb);
    // Zero substeps makes Bullet advance by exactly step in one go, without its accumulator of
    // leftover time.
    bt_->stepSimulation(step, 0, step);
}
