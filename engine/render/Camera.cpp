#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace dl {

Camera* Camera::Main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    // Creation order decides between several tagged cameras, as tag lookups do.
    static std::vector<SceneObject*> tagged;
    tagged.clear();
    world->FindAllWithTag("MainCamera", tagged);
    for (SceneObject* o : tagged) {
        if (o->DestroyPending()) continue;
        if (Camera* c = o->GetComponent<Camera>(); c && c->IsActiveAndEnabled()) return c;
    }
    return nullptr;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    return Mat4::View(t.Position(), t.Rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    return Mat4::Perspective(fov, aspect > 0 ? aspect : 1.0f, n, f);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int w, int h) const {
    if (w <= 0 || h <= 0) {
        w = Input::Get().ScreenWidth();
        h = Input::Get().ScreenHeight();
    }
    Vec3 view = ViewMatrix().MultiplyPoint(world);
    Mat4 proj = ProjectionMatrix(static_cast<float>(w) / static_cast<float>(h));
    // Divide by the view depth ourselves so points behind the camera keep their sign.
    float px = proj.m[0] * view.x, py = proj.m[5] * view.y;
    float depth = view.z;
    float d = std::fabs(depth) > 1e-6f ? depth : 1e-6f;
    return {(px / d * 0.5f + 0.5f) * static_cast<float>(w), (py / d * 0.5f + 0.5f) * static_cast<float>(h), depth};
}

}  // namespace dl
