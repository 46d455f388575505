/*
 * Keeps one shake as a magnitude, a full duration and the time left, and turns them into an x/y
 * view offset. Shake() only stores the numbers; FrameStep() counts them down and writes the offset
 * to the camera on the same object. The frame that reaches zero writes a zero offset, so the view
 * ends centred.
 */
#include "game/effects/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

CameraShake* CameraShake::OnMainCamera() {
    dl::Camera* camera = dl::Camera::Main();
    return camera ? camera->Object().GetComponent<CameraShake>() : nullptr;
}

void CameraShake::Shake(float magnitude, float duration) {
    if (!std::isfinite(magnitude) || !std::isfinite(duration) || magnitude <= 0 || duration <= 0) return;
    magnitude = std::min(magnitude, maxMagnitude);
    // Compares with the faded strength, not the starting one: a shake of 2 at half time counts as
    // 0.5, so a new one of 1 replaces it.
    if (IsShaking() && Strength() >= magnitude) return;
    magnitude_ = magnitude;
    duration_ = remaining_ = duration;
}

float CameraShake::Strength() const {
    if (remaining_ <= 0 || duration_ <= 0) return 0;
    const float k = remaining_ / duration_;
    return magnitude_ * k * k;  // eases out: a hard jolt, then a settling sway
}

void CameraShake::FrameStep() {
    if (!IsShaking()) return;
    const float dt = GetWorld().DeltaTime();
    time_ += dt;
    remaining_ = std::max(0.0f, remaining_ - dt);
    if (!IsShaking()) {
        Apply(0, 0);
        return;
    }
    // Two sways at unrelated rates: the view wanders instead of tracing a line.
    const float a = 2.0f * dl::kPi * frequency * time_;
    const float s = Strength();
    Apply(s * std::sin(a), s * 0.8f * std::sin(a * 1.37f + 1.1f));
}

void CameraShake::OnDisabled() {
    remaining_ = 0;
    Apply(0, 0);
}

void CameraShake::Apply(float x, float y) {
    if (dl::Camera* camera = Object().GetComponent<dl::Camera>()) camera->viewOffset = {x, y, 0};
}
