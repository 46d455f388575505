/*
 * Keeps an object's local pose and works out its world pose on demand, caching world position,
 * rotation, scale and matrix separately with one bit each in valid_. Setters compare, store and
 * then call Changed or Turned, which drop caches down the tree; getters refill them through the
 * parents. The flag dirty_ cuts repeated walks short, and CleanChain has to clear it whenever a
 * cache is filled.
 */
#include "engine/core/Transform.h"

#include <cstring>

#include "engine/core/SceneObject.h"

namespace dl {

Transform* Transform::Parent() const {
    SceneObject* p = owner_.Parent();
    return p ? &p->transform : nullptr;
}

namespace {
// Compares bytes, not values: a NaN equals the same NaN and 0 differs from -0, so no change of
// bits is missed.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void Transform::Changed() {
    owner_.NoteChange();  // before the early return: a dirty transform may be unread yet marked clean
    // Dirty transforms have only dirty descendants, so the walk stops at them.
    if (dirty_) return;
    dirty_ = true;
    valid_ = 0;
    ++poseVersion_;
    if (owner_.poseWatchers_ > 0) owner_.QueuePoseMove();
    for (SceneObject* child : owner_.Children()) child->transform.Changed();
}

// `stale` names this object's own caches to drop. The children get a full Changed, since a
// parent's turn or scale moves their origins.
void Transform::Turned(std::uint8_t stale) {
    owner_.NoteChange();
    // Its own rotation or scale does not move its own origin: the cached world
    // position stays (a spinning coin keeps it), what it carries moves.
    if (dirty_) return;
    valid_ = static_cast<std::uint8_t>(valid_ & ~stale);
    ++poseVersion_;
    // A new scale concerns every watcher; turning in place only those it tells.
    if (owner_.poseWatchers_ > 0 && ((stale & kScale) || owner_.turnWatchers_ > 0)) owner_.QueuePoseMove();
    for (SceneObject* child : owner_.Children()) child->transform.Changed();
}

// Marks this transform and its dirty ancestors clean. If a parent stayed dirty, its next Changed
// would return early and never reach the cache just filled here.
void Transform::CleanChain() const {
    for (const Transform* t = this; t && t->dirty_; t = t->Parent()) t->dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
    // Writing the same bits again (a pose set every frame) keeps the caches.
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    Changed();
}

void Transform::SetLocalScale(Vec3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    Turned(kScale | kMatrix);
}

void Transform::SetLocalRotation(Quat q) {
    const Quat n = q.Normalized();
    // Cleared before the comparison, so that after a quaternion is set the angles come from it and
    // not from an older hint.
    eulerHintValid_ = false;
    if (SameBits(n, localRotation_)) return;
    localRotation_ = n;
    Turned(kRotation | kMatrix);
}

Vec3 Transform::LocalEulerAngles() const {
    return eulerHintValid_ ? localEulerHint_ : localRotation_.EulerAngles();
}

void Transform::SetLocalEulerAngles(Vec3 d) {
    const Quat q = Quat::Euler(d);
    // Keeps the angles as written: 450 degrees reads back as 450, not as an equivalent angle
    // worked out from the quaternion.
    localEulerHint_ = d;
    eulerHintValid_ = true;
    if (SameBits(q, localRotation_)) return;
    localRotation_ = q;
    Turned(kRotation | kMatrix);
}

Vec3 Transform::Position() const {
    const Transform* p = Parent();
    if (!p) return localPosition_;
    if (!(valid_ & kPosition)) {
        CleanChain();
        worldPosition_ = p->TransformPoint(localPosition_);
        valid_ |= kPosition;
    }
    return worldPosition_;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = Parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quat Transform::Rotation() const {
    const Transform* p = Parent();
    if (!p) return localRotation_;
    if (!(valid_ & kRotation)) {
        CleanChain();
        worldRotation_ = (p->Rotation() * localRotation_).Normalized();
        valid_ |= kRotation;
    }
    return worldRotation_;
}

void Transform::SetRotation(Quat q) {
    const Transform* p = Parent();
    SetLocalRotation(p ? p->Rotation().Inverse() * q : q);
}

Vec3 Transform::EulerAngles() const {
    if (!Parent()) return LocalEulerAngles();
    return Rotation().EulerAngles();
}

void Transform::SetEulerAngles(Vec3 d) {
    if (!Parent()) {
        SetLocalEulerAngles(d);
        return;
    }
    SetRotation(Quat::Euler(d));
}

Vec3 Transform::LossyScale() const {
    const Transform* p = Parent();
    if (!p) return localScale_;
    if (!(valid_ & kScale)) {
        CleanChain();
        // Multiplies axis by axis and ignores rotation: a parent at (2,1,1) and a child at (3,1,1)
        // give (6,1,1). Skew from a turned child under uneven scale shows only in LocalToWorld.
        worldScale_ = Vec3::Scale(p->LossyScale(), localScale_);
        valid_ |= kScale;
    }
    return worldScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 scaled = Vec3::Scale(local, localScale_);
    Vec3 inParent = localRotation_ * scaled + localPosition_;
    const Transform* p = Parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root down, taking off position, rotation and scale in that order.
// With position x 10, scale 2 and no rotation, 16 becomes (16 - 10) / 2 = 3. An axis of zero scale
// gives 0 instead of a division by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* p = Parent();
    Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vec3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::Translate(Vec3 delta, Space space) {
    // Self turns the offset by the world rotation but does not scale it, so the length stays in
    // world units.
    if (space == Space::Self) delta = Rotation() * delta;
    SetPosition(Position() + delta);
}

void Transform::Rotate(Vec3 euler, Space space) {
    Quat r = Quat::Euler(euler);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * Rotation());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - Position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation is
    // left alone.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

Mat4 Transform::LocalToWorld() const {
    if (!(valid_ & kMatrix)) {
        // Runs before the parent's matrix is asked for, so the whole chain is clean by the time
        // this cache is marked valid.
        CleanChain();
        const Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        const Transform* p = Parent();
        localToWorld_ = p ? p->LocalToWorld() * local : local;
        valid_ |= kMatrix;
    }
    return localToWorld_;
}

}  // namespace dl
