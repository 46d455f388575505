// The physics anchor of the game benches: a plain Bullet world holding what the
// game's physics holds for the same scene (every active collider of the World as a
// static shape or trigger, and the car as a kinematic box swept along its path each
// step), with none of the engine around it. Stepping it at the game's fixed step
// gives the cost the game frame is compared to.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace dl {
class World;
class SceneObject;
}

class BareBullet {
public:
    // Copies the active colliders of `world`; the car's own colliders (under `car`)
    // become one kinematic box of the car's collider size.
    BareBullet(const dl::World& world, const dl::SceneObject* car);
    ~BareBullet();

    // One fixed step: the car moves along a circle at the game's drift speed, is
    // swept from its last pose to its new one, and the world steps.
    void Step(float step);
    int Objects() const { return bt_->getNumCollisionObjects(); }
    int SweepHits() const { return hits_; }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> bt_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::unique_ptr<btBoxShape> carShape_;
    std::unique_ptr<btRigidBody> car_;
    dl::Vec3 centre_;
    float angle_ = 0;
    int hits_ = 0;
};
