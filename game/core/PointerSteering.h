// Steering from the pointer, the arrow keys and the gamepad: holding the left or
// right half of the screen (mouse or touch) where no screen element is, an arrow
// key, the left stick or a shoulder button sets GameData's isPressingLeft /
// isPressingRight. A press that lands on a button or any other screen element never
// steers. It writes the flags only when its own input changes, so other code that
// sets them (the HUD's buttons, the tutorial) is not overridden frame after frame.
// Sits on the UI canvas.
#pragma once
#include "engine/core/Component.h"

class PointerSteering : public dl::Component {
public:
    float gamepadThreshold = 0.35f;  // stick deflection that counts as held

    void FrameStep() override;
    void OnDisabled() override;

private:
    bool left_ = false;
    bool right_ = false;
    bool pressOnScreens_ = false;  // the pointer went down on a screen element
};
