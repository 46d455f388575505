// Keyboard and gamepad for the screens: a KeyShortcut on a button makes the player's
// confirm keys ("submit"; Enter, Space, pad A by default), back keys ("cancel"; Escape,
// pad B) or pause keys ("pause"; the same by default) click it. When several are on
// screen the one shown last wins, so a dialog opened over a screen takes the keys; a
// key that is both back and pause clicks one button only.
// ScreenKeys, on the canvas, reads the keys each frame and clicks the winner; Enter is
// left to a button the arrow keys have focused.
#pragma once
#include <string>

#include "engine/core/Component.h"

enum class ShortcutAction { Submit = 0, Cancel = 1, Pause = 2 };

class KeyShortcut : public dl::Component {
public:
    ShortcutAction action = ShortcutAction::Submit;

    // The button that takes the key now, or null.
    static KeyShortcut* Current(ShortcutAction action);
    // Clicks it as a pointer would; false when none is on screen and interactable.
    static bool Trigger(ShortcutAction action);

    void OnEnabled() override;
    void OnDisabled() override;

    long long shownOrder() const { return shownOrder_; }

private:
    long long shownOrder_ = 0;
};

class ScreenKeys : public dl::Component {
public:
    void FrameStep() override;
};
