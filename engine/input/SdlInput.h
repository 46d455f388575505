// Translation of SDL's input into the engine's terms: scancodes to dl::Key,
// window coordinates (points, origin top-left) to drawable pixels with the origin
// bottom-left, and gamepad axes and buttons to one steering value after a dead
// zone. Pure functions, so they are tested without a display.
#pragma once
#include <SDL2/SDL_scancode.h>

#include <utility>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace dl {

Key KeyFromScancode(SDL_Scancode code);
// SDL_GameControllerButton (as an event's cbutton.button carries it) to GamepadA ..
// GamepadDpadRight; Unknown for the buttons the game has no name for.
Key KeyFromGamepadButton(int button);

// `windowW/H` in points as SDL reports the window, `drawableW/H` its pixels
// (larger on HiDPI screens).
Vec2 WindowToPixels(float x, float y, int windowW, int windowH, int drawableW, int drawableH);
// Where a mouse button event happened, in window points. SDL's browser backend
// stamps a press or a release with the pointer's last motion rather than its own
// place, so a press with no motion before it would land where the pointer last
// was; the page's own place of that press (`pagePoint`, when the window has one)
// wins over the event's.
Vec2 ButtonEventPoint(int eventX, int eventY, const std::pair<float, float>* pagePoint);
// Touch positions come normalised to the window (0..1, top-left origin).
Vec2 TouchToPixels(float nx, float ny, int drawableW, int drawableH);

// 0 inside the dead zone; outside it rescaled so the edge of the zone is 0 and
// full deflection is 1, keeping the sign. `raw` in -1..1.
float ApplyDeadZone(float raw, float deadZone);

struct GamepadState {
    float leftStickX = 0;  // -1..1, SDL's raw axis / 32767
    bool leftShoulder = false, rightShoulder = false;
    bool dpadLeft = false, dpadRight = false;
};
// Buttons win over the stick: a held left button (shoulder or pad) is full
// left, a held right one full right, both together cancel. (The window passes the
// stick only: its buttons are keys of the player's controls.)
float SteerFromGamepad(const GamepadState& pad, float deadZone);

}  // namespace dl
