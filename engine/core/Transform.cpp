#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace dl {

Transform* Transform::Parent() const {
    SceneObject* p = owner_.Parent();
    return p ? &p->transform : nullptr;
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    eulerHintValid_ = false;
}

Vec3 Transform::LocalEulerAngles() const {
    return eulerHintValid_ ? localEulerHint_ : localRotation_.EulerAngles();
}

void Transform::SetLocalEulerAngles(Vec3 d) {
    localRotation_ = Quat::Euler(d);
    localEulerHint_ = d;
    eulerHintValid_ = true;
}

Vec3 Transform::Position() const {
    const Transform* p = Parent();
    if (!p) return localPosition_;
    return p->TransformPoint(localPosition_);
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = Parent();
    localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

Quat Transform::Rotation() const {
    const Transform* p = Parent();
    return p ? (p->Rotation() * localRotation_).Normalized() : localRotation_;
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
    return p ? Vec3::Scale(p->LossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 scaled = Vec3::Scale(local, localScale_);
    Vec3 inParent = localRotation_ * scaled + localPosition_;
    const Transform* p = Parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* p = Parent();
    Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vec3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::Translate(Vec3 delta, Space space) {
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
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, up));
}

Mat4 Transform::LocalToWorld() const {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* p = Parent();
    return p ? p->LocalToWorld() * local : local;
}

}  // namespace dl
