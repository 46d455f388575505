// One frame's steering from the player's hands: the screen half a held pointer
// (mouse or touch) is on, the player's drift keys and pad buttons (Input's
// ActionHeld) and the gamepad stick. A press that lands
// on a screen element, or while an overlay shows, belongs to the screens for as
// long as it is held and never steers. The halves split at the integer half of
// the width: a press on the middle pixel is the right half. Used by the pointer
// steering of the levels, the tutorial and free driving; each keeps one sampler
// and takes one sample a frame.
#pragma once

class SteeringSampler {
public:
    struct Sample {
        bool pointerLeft = false, pointerRight = false;
        bool stickLeft = false, stickRight = false;
        bool keyLeft = false, keyRight = false;  // a key or pad button of the drift actions

        bool PointerSteers() const { return pointerLeft || pointerRight; }
        bool HandLeft() const { return stickLeft || keyLeft; }
        bool HandRight() const { return stickRight || keyRight; }
        bool Left() const { return pointerLeft || HandLeft(); }
        bool Right() const { return pointerRight || HandRight(); }
    };

    // The stick counts once deflected by `gamepadThreshold` or more.
    Sample Take(float gamepadThreshold);

private:
    bool pressOnScreens_ = false;
};
