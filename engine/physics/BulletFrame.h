// The one place where our frame meets Bullet's. Ours is left-handed (x right, y up,
// z forward); Bullet's is right-handed. Mirroring z maps one onto the other: points
// and directions negate z, while rotations (a quaternion's vector part) and axial
// vectors (angular velocity, torque) negate x and y, because a mirror reverses the
// sense of every rotation. Nothing else in the physics library flips an axis.
#pragma once
#include <LinearMath/btTransform.h>

#include "engine/core/Math.h"

namespace dl::bullet_frame {

inline btVector3 ToBullet(Vec3 v) { return {v.x, v.y, -v.z}; }
inline Vec3 FromBullet(const btVector3& v) { return {v.x(), v.y(), -v.z()}; }

inline btQuaternion ToBullet(Quat q) { return {-q.x, -q.y, q.z, q.w}; }
inline Quat FromBullet(const btQuaternion& q) { return {-q.x(), -q.y(), q.z(), q.w()}; }

// Angular velocity and torque: the axis of a rotation, not a point.
inline btVector3 AxialToBullet(Vec3 w) { return {-w.x, -w.y, w.z}; }
inline Vec3 AxialFromBullet(const btVector3& w) { return {-w.x(), -w.y(), w.z()}; }

inline btTransform ToBullet(Vec3 position, Quat rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}

}  // namespace dl::bullet_frame
