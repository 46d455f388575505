#include "game/core/PointerSteering.h"

#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameData.h"

void PointerSteering::FrameStep() {
    GameData* game = GameData::data;
    if (!game) return;
    const dl::Input& input = dl::Input::Get();
    // Decided once, where the press lands: on a button, a dialog or any other screen
    // element it belongs to the screens, however it moves afterwards.
    dl::UiSystem& ui = dl::UiSystem::Get();
    if (input.PointerWentDown())
        pressOnScreens_ = ui.OverlayShowing() || ui.HitTest(input.PointerPosition()).graphic != nullptr;
    bool left = false, right = false;
    if (input.PointerHeld() && !pressOnScreens_) {
        const bool onLeftHalf = input.PointerPosition().x < input.ScreenWidth() * 0.5f;
        (onLeftHalf ? left : right) = true;
    }
    // The player's drift keys and pad buttons (the car reads them itself as well).
    if (input.ActionHeld(dl::Action::DriftLeft)) left = true;
    if (input.ActionHeld(dl::Action::DriftRight)) right = true;
    const float steer = input.GamepadSteer();
    if (steer <= -gamepadThreshold) left = true;
    if (steer >= gamepadThreshold) right = true;
    if (left != left_) game->isPressingLeft = left_ = left;
    if (right != right_) game->isPressingRight = right_ = right;
}

void PointerSteering::OnDisabled() {
    // Hidden while held: let go of what this component set.
    if (GameData* game = GameData::data) {
        if (left_) game->isPressingLeft = false;
        if (right_) game->isPressingRight = false;
    }
    left_ = right_ = false;
}
