/*
 * Moves the camera in two stages: its position is eased first, then its rotation is worked out
 * from where it ended up, so Aim has to follow SetPosition. The easing's only memory is velocity,
 * which carries over between frames, even when the target switches to the celebration offset. Aim
 * keeps no state of its own.
 */
#include "game/car/CameraControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/core/GameData.h"

dl::Vec3 CameraControl::SmoothDamp(dl::Vec3 current, dl::Vec3 target, dl::Vec3& velocity, float smoothTime,
                                   float dt) {
    const float t = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / t;
    const float x = omega * dt;
    // Approximates exp(-x), staying between 0 and 1 for any x >= 0, so long frames remain stable.
    // With smoothTime 0.01 and dt 1/60, x is 3.33 and k about 0.054; from rest, about 24% of the
    // gap is left.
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
    // Returning before SmoothDamp leaves velocity as it was, so following resumes with the old
    // speed.
    if (pauseFollowing) return;
    dl::Transform& camera = GetTransform();
    camera.SetPosition(SmoothDamp(camera.Position(), target, velocity, smoothTime, dt));
    const dl::Input& input = dl::Input::Get();
    const float aspect = input.ScreenHeight() > 0 ? float(input.ScreenWidth()) / float(input.ScreenHeight()) : 16.0f / 9;
    Aim(carPosition, aspect);
}

void CameraControl::Aim(dl::Vec3 car, float aspect) {
    dl::Transform& camera = GetTransform();
    camera.LookAt(car, dl::Vec3::Up());
    const dl::Camera* lens = Object().GetComponent<dl::Camera>();
    // 0.75 gives 0.5, halfway from the centre to the bottom edge; 0.5 gives 0 and keeps the plain
    // LookAt.
    const float below = std::clamp(2.0f * carOnScreen - 1.0f, -0.95f, 0.95f);
    if (!lens || std::fabs(below) < 1e-4f || !std::isfinite(aspect) || aspect <= 0) return;
    // The car lies `below` of the half-height under the picture's centre when the view
    // axis is raised by this angle over the line to it.
    const float halfTan = std::tan(lens->VerticalFieldOfView(aspect) * 0.5f * dl::kDeg2Rad);
    const float raise = std::atan(below * halfTan);
    // Read after the LookAt above, so both are relative to the line to the car.
    const dl::Vec3 toCar = camera.Forward(), up = camera.Up();
    const dl::Vec3 axis = toCar * std::cos(raise) + up * std::sin(raise);
    camera.LookAt(camera.Position() + axis, dl::Vec3::Up());
}
