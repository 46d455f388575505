/*
 * Pictures one object into a new texture. Take checks the size, fills a texture with the
 * background colour and then hands a request to the registered backend, if there is one, to draw
 * into that texture. The backend sits in a single slot shared by all snapshots. Only a bad size
 * gives null; an absent or failing backend still yields a texture.
 */
#include "engine/render/ObjectSnapshot.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"

namespace dl {
namespace {
// The pointer is not owned: whoever registers a backend must replace it or set null before
// destroying it.
SnapshotBackend*& BackendSlot() {
    static SnapshotBackend* backend = nullptr;
    return backend;
}
// Adding 0.5 rounds to nearest: 0.5 gives 128, and 1 gives 255.5, cut to 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

ObjectSnapshot::ObjectSnapshot(std::string layer, std::string cameraName)
    : layer_(std::move(layer)), cameraName_(std::move(cameraName)) {
    if (layer_ != "Default")
        Log::Error("ObjectSnapshot " + cameraName_ + ": layer \"" + layer_ +
                   "\" does not exist; it pictures the object's own subtree, as \"Default\" does");
}

void ObjectSnapshot::SetBackend(SnapshotBackend* backend) { BackendSlot() = backend; }
SnapshotBackend* ObjectSnapshot::Backend() { return BackendSlot(); }

std::shared_ptr<Texture> ObjectSnapshot::Take(const SceneObject& object, Color background, Vec3 position,
                                              Quat rotation, Vec3 scale, int width, int height) const {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        Log::Error("ObjectSnapshot " + cameraName_ + ": picture size " + std::to_string(width) + "x" +
                   std::to_string(height) + " of " + object.Name() + " is outside 1.." + std::to_string(kMaxSide));
        return nullptr;
    }
    Rgba32 fill{ToByte(background.r), ToByte(background.g), ToByte(background.b), ToByte(background.a)};
    auto texture = std::make_shared<Texture>(width, height, fill);
    texture->SetName("Snapshot of " + object.Name());
    if (SnapshotBackend* backend = Backend()) {
        SnapshotRequest request;
        request.object = &object;
        request.background = background;
        // With distance 1 and position (0, 0.5, 2) the root is drawn at (0, 0.5, 3).
        request.rootPose = Mat4::TRS(Vec3{0, 0, distance} + position, rotation, scale);
        request.fieldOfView = fieldOfView;
        request.width = width;
        request.height = height;
        if (!backend->RenderSnapshot(request, *texture))
            Log::Error("ObjectSnapshot " + cameraName_ + ": drawing " + object.Name() +
                       " failed; the picture shows the background only");
    }
    return texture;
}

}  // namespace dl
