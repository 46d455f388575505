// Steering from the pointer, the player's drift keys and the gamepad (SteeringSampler):
// holding the left or right half of the screen (mouse or touch) where no screen
// element is, a key or pad button of the drift actions (Bindings; A / Left, LB /
// pad left by default) or the left stick sets GameData's isPressingLeft /
// isPressingRight. A press that lands on a button or any other screen element never
// steers. It writes the flags only when its own input changes, so other code that
// sets them (the HUD's buttons, the tutorial) is not overridden frame after frame.
// Sits on the UI canvas.
#pragma once
#include "engine/core/Component.h"
#include "game/core/SteeringSampler.h"

class PointerSteering : public dl::Component {
public:
    float gamepadThreshold = 0.35f;  // stick deflection that counts as held

    void FrameStep() override;
    void OnDisabled() override;

private:
    bool left_ = false;
    bool right_ = false;
    SteeringSampler sampler_;
};
