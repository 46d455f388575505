/*
 * Stateless conversions that SdlEventInput calls for each event and each stick reading. Codes
 * without a counterpart become Key::Unknown, which the caller drops, and positions leave here in
 * drawable pixels with y counted upwards.
 */
#include "engine/input/SdlInput.h"

#include <SDL2/SDL_gamecontroller.h>

#include <cmath>

namespace dl {

Key KeyFromScancode(SDL_Scancode code) {
    // The ranges are mapped by offset, so Key must list letters, digits and function keys in SDL's
    // order without gaps: SDL_SCANCODE_C is two past A and gives Key::C.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDL_SCANCODE_1));
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    switch (code) {
        // SDL places 0 after 9 while Key has Num0 before Num1, so it cannot join the range above.
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: return Key::Enter;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        default: return Key::Unknown;
    }
}

Key KeyFromGamepadButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Key::GamepadA;
        case SDL_CONTROLLER_BUTTON_B: return Key::GamepadB;
        case SDL_CONTROLLER_BUTTON_X: return Key::GamepadX;
        case SDL_CONTROLLER_BUTTON_Y: return Key::GamepadY;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::GamepadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::GamepadRightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK: return Key::GamepadBack;
        case SDL_CONTROLLER_BUTTON_START: return Key::GamepadStart;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::GamepadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::GamepadDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::GamepadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::GamepadDpadRight;
        default: return Key::Unknown;
    }
}

// A 800x600 window with a 1600x1200 drawable scales by 2: the point (100, 50) becomes (200, 1100).
// A window without a size would divide by zero, so then y is flipped but nothing is scaled.
Vec2 WindowToPixels(float x, float y, int windowW, int windowH, int drawableW, int drawableH) {
    if (windowW <= 0 || windowH <= 0) return {x, static_cast<float>(drawableH) - y};
    float sx = static_cast<float>(drawableW) / static_cast<float>(windowW);
    float sy = static_cast<float>(drawableH) / static_cast<float>(windowH);
    return {x * sx, static_cast<float>(drawableH) - y * sy};
}

Vec2 ButtonEventPoint(int eventX, int eventY, const std::pair<float, float>* pagePoint) {
    // The page's point is taken whole or not at all; one non-finite coordinate falls back to the
    // event's place for both.
    if (pagePoint && std::isfinite(pagePoint->first) && std::isfinite(pagePoint->second))
        return {pagePoint->first, pagePoint->second};
    return {static_cast<float>(eventX), static_cast<float>(eventY)};
}

Vec2 TouchToPixels(float nx, float ny, int drawableW, int drawableH) {
    // Clamping keeps a touch reported slightly outside the window on its edge. On 1600x1200,
    // (0.25, 0.25) becomes (400, 900).
    return {Clamp01(nx) * static_cast<float>(drawableW), (1.0f - Clamp01(ny)) * static_cast<float>(drawableH)};
}

float ApplyDeadZone(float raw, float deadZone) {
    if (!std::isfinite(raw)) return 0;
    // The upper limit keeps the divisor below at 0.01 or more.
    deadZone = Clamp(deadZone, 0.0f, 0.99f);
    float a = std::fabs(raw);
    if (a <= deadZone) return 0;
    // With a zone of 0.2, a raw -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, so -0.5. Clamp01 also caps
    // SDL's lowest axis value, -32768, which divided by 32767 lies just beyond -1.
    return Sign(raw) * Clamp01((a - deadZone) / (1.0f - deadZone));
}

float SteerFromGamepad(const GamepadState& pad, float deadZone) {
    bool left = pad.leftShoulder || pad.dpadLeft;
    bool right = pad.rightShoulder || pad.dpadRight;
    // Left alone gives 0 - 1 = -1, right alone 1, both 1 - 1 = 0; the stick is not consulted in
    // any of these cases.
    if (left || right) return (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    return ApplyDeadZone(pad.leftStickX, deadZone);
}

}  // namespace dl
