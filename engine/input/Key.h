// The keys and gamepad buttons the engine knows, by one name each. Named here so that
// the input state (Input) and the player's controls (Bindings) share them.
#pragma once
#include <cstdint>
#include <string_view>

namespace dl {

enum class Key : std::uint8_t {
    Unknown = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Left, Right, Up, Down, Space, Enter, Escape, Tab, Backspace, LeftShift, RightShift,
    LeftAlt, RightAlt, LeftCtrl, RightCtrl, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    GamepadA, GamepadB,  // the south and east face buttons of any gamepad
    GamepadX, GamepadY, GamepadLeftShoulder, GamepadRightShoulder, GamepadBack, GamepadStart,
    GamepadDpadUp, GamepadDpadDown, GamepadDpadLeft, GamepadDpadRight,
    Count
};

// "A", "d", "Space", "F11", "Left" ...; Key::Unknown for anything else.
Key KeyFromName(std::string_view name);
const char* KeyName(Key key);
// A button of a gamepad (GamepadA .. GamepadDpadRight), not a key of the keyboard.
bool IsGamepadButton(Key key);

}  // namespace dl
