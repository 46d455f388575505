// Position, rotation and scale of a scene object relative to its parent, and the
// world values derived from them. Owned by its SceneObject; parent links are
// changed only through SceneObject::SetParent so the hierarchy stays consistent.
// World values are cached until the transform or an ancestor changes: a change
// marks the subtree dirty (a dirty transform's descendants are all dirty), and a
// cached value is exactly what the parent chain would compute, bit for bit.
#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace dl {

class SceneObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& Owner() const { return owner_; }
    Transform* Parent() const;

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    // Angles as last set when they were set directly, so that reading back what was
    // written gives the same numbers (e.g. -32 rather than 328).
    Vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(Vec3 degrees);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 EulerAngles() const;  // world, each in [0, 360) unless set directly
    void SetEulerAngles(Vec3 degrees);
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }

    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void LookAt(Vec3 target, Vec3 up = Vec3::Up());
    void SetPositionAndRotation(Vec3 p, Quat q) { SetPosition(p); SetRotation(q); }

    Mat4 LocalToWorld() const;

    // Moves on each time the world pose stops being the one last read (the object,
    // an ancestor or the parent link changed): equal numbers mean an unmoved object.
    std::uint64_t PoseVersion() const { return poseVersion_; }
    // PoseVersion once the current pose counts as read: any later change moves it on.
    std::uint64_t SeenPoseVersion() const {
        CleanChain();
        return poseVersion_;
    }

private:
    friend class SceneObject;
    friend class World;
    enum : std::uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kMatrix = 8 };
    // The pose of this transform or of its parent chain changed.
    void Changed();
    // Only its own rotation or scale changed: the `stale` caches go, its position stays.
    void Turned(std::uint8_t stale);
    // Before a cached value is computed: the chain above stops being dirty.
    void CleanChain() const;

    SceneObject& owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Vec3 localEulerHint_{};
    bool eulerHintValid_ = false;
    mutable bool dirty_ = true;
    mutable std::uint8_t valid_ = 0;
    std::uint64_t poseVersion_ = 1;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable Mat4 localToWorld_{};
};

}  // namespace dl
