/*
 * Works out how many pixels a canvas unit takes and places a root canvas so that world positions
 * below it come out in pixels. PixelsPerUnit combines the screen size, the canvas's own settings
 * and one UI scale shared by all canvases; Size and PlaceOnScreen both build on it. Enabling a
 * canvas registers it with the UI system, and disabling takes it out again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace dl {
namespace {
float gUiScale = 1;

Vec2 ScreenPixels() {
    const Input& in = Input::Get();
    // A minimised window reports 0; keep the arithmetic finite.
    return {static_cast<float>(std::max(in.ScreenWidth(), 1)), static_cast<float>(std::max(in.ScreenHeight(), 1))};
}
}  // namespace

float Canvas::PixelsPerUnit() const {
    if (!scaleWithScreenSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    Vec2 screen = ScreenPixels();
    float rw = referenceResolution.x > 0 ? referenceResolution.x : screen.x;
    float rh = referenceResolution.y > 0 ? referenceResolution.y : screen.y;
    float m = Clamp01(matchWidthOrHeight);
    // Blend in log space so that halfway between two scales is their geometric mean.
    float s = std::exp2(std::log2(screen.x / rw) * (1 - m) + std::log2(screen.y / rh) * m);
    // Written as a negation so that NaN ends here too.
    if (!(s > 0)) return 1.0f;
    if (gUiScale == 1) return s;
    // Larger only as far as the smallest layout still fits; smaller always.
    const float fit = std::min(screen.x / kMinUnits.x, screen.y / kMinUnits.y);
    const float scaled = s * gUiScale;
    // On 1080 by 1920 with the default reference, s is 2.4 and fit about 2.45, so a UI scale of
    // 1.5 gives 2.45 rather than 3.6. The max keeps s on screens where s is already above fit.
    return gUiScale > 1 ? std::max(s, std::min(scaled, fit)) : scaled;
}

Vec2 Canvas::ScreenSizeInUnits(float pixelsPerUnit) { return ScreenPixels() / pixelsPerUnit; }

Vec2 Canvas::Size() const { return ScreenSizeInUnits(PixelsPerUnit()); }

void Canvas::SetUiScale(float scale) { gUiScale = std::isfinite(scale) && scale > 0 ? std::clamp(scale, 0.5f, 2.0f) : 1.0f; }
float Canvas::UiScale() { return gUiScale; }

bool Canvas::IsRoot() const {
    for (const SceneObject* p = Object().Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::PlaceOnScreen() {
    // A nested canvas keeps the place it has in its parent's tree.
    if (!IsRoot()) return;
    Vec2 screen = ScreenPixels();
    float s = PixelsPerUnit();
    Transform& t = GetTransform();
    t.SetLocalScale({s, s, 1});
    t.SetRotation(Quat::Identity());
    t.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
}

void Canvas::Wake() { PlaceOnScreen(); }
void Canvas::OnEnabled() { UiSystem::Get().AddCanvas(this); }
void Canvas::OnDisabled() { UiSystem::Get().RemoveCanvas(this); }

}  // namespace dl
