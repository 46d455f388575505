/*
 * Eases the camera after the car each frame and turns it to face the car. Follow picks the offset
 * and smoothing time, and SmoothDamp does the step; velocity must persist between calls for the
 * motion to stay smooth.
 */
#include "game/car/CameraControl.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/core/GameData.h"

dl::Vec3 CameraControl::SmoothDamp(dl::Vec3 current, dl::Vec3 target, dl::Vec3& velocity, float smoothTime,
                                   float dt) {
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / t;
    const float x = omega * dt;
    // Approximates exp(-x). From rest with smoothTime 0.01 and dt 1/60, x is 3.33 and k about
    // 0.054, leaving roughly 24% of the gap.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const dl::Vec3 c = current - target;
    const dl::Vec3 temp = (velocity + c * omega) * dt;
    velocity = (velocity - temp * omega) * k;
    dl::Vec3 result = target + (c + temp) * k;
    // Never overshoot: once past the target, settle on it.
    if (dl::Vec3::Dot(target - current, result - target) > 0) {
        result = target;
        velocity = {0, 0, 0};
    }
    return result;
}

void CameraControl::AfterFrameStep() { Follow(GetWorld().DeltaTime()); }

void CameraControl::Follow(float dt) {
    dl::SceneObject* car = Car.Get();
    if (!car || isGarageCamera) return;
    const GameData* game = GameData::data;
    const bool celebrating = game && game->gameState == GameState::Success;
    const dl::Vec3 carPosition = car->transform.Position();
    const dl::Vec3 target = carPosition + (celebrating ? celebrationOffset : offset);
    const float smoothTime = celebrating ? SmoothingFactorCelebration : SmoothingFactor;
    if (pauseFollowing) return;
    dl::Transform& camera = GetTransform();
    camera.SetPosition(SmoothDamp(camera.Position(), target, velocity, smoothTime, dt));
    // Aimed after the move, since the direction depends on the camera's new position.
    camera.LookAt(carPosition, dl::Vec3::Up());
}
