// Pictures of one scene object (the garage's car buttons): its subtree alone,
// posed in front of the snapshot camera, drawn into a texture cleared to the
// background colour. With a GL renderer running pictures are real; headless a
// picture is a texture of the asked size filled with the background colour.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace dl {

class SceneObject;
class Texture;

struct SnapshotRequest {
    const SceneObject* object = nullptr;
    Color background;
    Mat4 rootPose;  // where the object's root is drawn, in snapshot-camera space
    float fieldOfView = 60;
    int width = 0, height = 0;
};

// Implemented by the GL renderer while it lives.
class SnapshotBackend {
public:
    virtual ~SnapshotBackend() = default;
    // Fills `out` (already width x height) with the picture; false when it failed.
    virtual bool RenderSnapshot(const SnapshotRequest& request, Texture& out) = 0;
};

// Only the drawing is posed, never the transform, and no active flag changes:
// the object is left exactly as it was. The subtree is drawn whether or not the
// object itself is active; hidden children stay hidden.
class ObjectSnapshot {
public:
    // `layer` names what the snapshot camera sees; only "Default" exists, which
    // here means: the object's own subtree. `cameraName` names it in messages.
    explicit ObjectSnapshot(std::string layer = "Default", std::string cameraName = "ObjectSnapshot");

    // A new texture; null, with the reason logged, for a size outside 1..4096.
    std::shared_ptr<Texture> Take(const SceneObject& object, Color background, Vec3 position, Quat rotation,
                                  Vec3 scale, int width, int height) const;

    // The camera sits at the origin looking along +z; the object's root is put at
    // (0, 0, distance) + position. Vertical field of view in degrees.
    float distance = 1.0f;
    float fieldOfView = 60.0f;

    const std::string& CameraName() const { return cameraName_; }

    static void SetBackend(SnapshotBackend* backend);
    static SnapshotBackend* Backend();
    static constexpr int kMaxSide = 4096;

private:
    std::string layer_;
    std::string cameraName_;
};

}  // namespace dl
