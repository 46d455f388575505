/*
 * Finds the camera to draw with and turns its fields into view and projection matrices and screen
 * points. WorldToScreenPoint goes through the same two matrix methods, so the eye offset and the
 * widened field of view apply to it as well.
 */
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
    // The static list is refilled on each call and keeps its storage between calls.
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
    const Quat rotation = t.Rotation();
    return Mat4::View(t.Position() + rotation * viewOffset, rotation);
}

float Camera::VerticalFieldOfView(float aspect) const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    // Written as a negated test so that a NaN aspect also ends here.
    if (!(aspect > 0) || !std::isfinite(aspect)) return fov;
    // With a minimum of 90 degrees, an aspect of 0.5 needs 2 * atan(1 / 0.5), about 127 degrees,
    // which replaces a field of 60; an aspect of 2 needs about 53, so 60 stays.
    const float minH = std::clamp(minHorizontalFieldOfView, 0.0f, 179.0f);
    if (minH <= 0) return fov;
    // tan(h/2) = aspect * tan(v/2): the vertical field that gives this horizontal one.
    const float needed = 2.0f * std::atan(std::tan(minH * 0.5f * kDeg2Rad) / aspect) * kRad2Deg;
    return std::clamp(std::max(fov, needed), 1.0f, 179.0f);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1.0f;
    return Mat4::Perspective(VerticalFieldOfView(aspect), aspect, n, f);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int w, int h) const {
    if (w <= 0 || h <= 0) {
        w = Input::Get().ScreenWidth();
        h = Input::Get().ScreenHeight();
    }
    // The offset eye is used here too, so screen points match the shaken picture.
    Vec3 view = ViewMatrix().MultiplyPoint(world);
    Mat4 proj = ProjectionMatrix(static_cast<float>(w) / static_cast<float>(h));
    // Divide by the view depth ourselves so points behind the camera keep their sign.
    float px = proj.m[0] * view.x, py = proj.m[5] * view.y;
    float depth = view.z;
    // Only the divisor is replaced near zero; the returned z is still the true depth.
    float d = std::fabs(depth) > 1e-6f ? depth : 1e-6f;
    return {(px / d * 0.5f + 0.5f) * static_cast<float>(w), (py / d * 0.5f + 0.5f) * static_cast<float>(h), depth};
}

}  // namespace dl
