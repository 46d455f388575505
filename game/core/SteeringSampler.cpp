/*
 * Turns the current input into one Sample, keeping between calls only whether the latest press
 * landed on the screens. That flag changes only when a pointer goes down, so a caller that skips
 * the frame of a press would judge it by the previous one.
 */
#include "game/core/SteeringSampler.h"

#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

SteeringSampler::Sample SteeringSampler::Take(float gamepadThreshold) {
    const dl::Input& input = dl::Input::Get();
    // Decided once, where the press lands: however it moves afterwards.
    if (input.PointerWentDown()) {
        dl::UiSystem& ui = dl::UiSystem::Get();
        pressOnScreens_ = ui.OverlayShowing() || ui.HitTest(input.PointerPosition()).graphic != nullptr;
    }
    Sample s;
    if (input.PointerHeld() && !pressOnScreens_) {
        const int half = input.ScreenWidth() / 2;
        (input.PointerPosition().x < static_cast<float>(half) ? s.pointerLeft : s.pointerRight) = true;
    }
    const float steer = input.GamepadSteer();
    // With a threshold of 0.35, exactly -0.35 already counts as left.
    s.stickLeft = steer <= -gamepadThreshold;
    s.stickRight = steer >= gamepadThreshold;
    s.keyLeft = input.ActionHeld(dl::Action::DriftLeft);
    s.keyRight = input.ActionHeld(dl::Action::DriftRight);
    return s;
}
