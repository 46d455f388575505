// Keyboard, pointer, touch and gamepad state as the game reads it each frame.
// Backends (the SDL window, headless input scripts) report events between
// frames; BeginFrame makes "went down / went up this frame" refer to the events
// since the previous frame. A press released again before the frame that would see
// it (a short tap) is shown held for that one frame and let go on the next, so a
// tap of a key, the mouse or a finger always counts. The game reads it through
// Input::Get(), the current engine context's. It also holds the player's controls (Bindings) that the actions
// are read through, and which kind of input was used last, for the hints.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Bindings.h"
#include "engine/input/Key.h"

namespace dl {

// The kind of input the player used last. The mouse does not count: a browser on a
// phone makes mouse presses of taps, and a mouse beside a keyboard reads its hints.
enum class InputDevice : std::uint8_t { None, Touch, Keyboard, Gamepad };

struct Touch {
    int id = 0;
    Vec2 position;  // pixels, origin bottom-left as the UI uses
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input {
public:
    static Input& Get();

    // Called by the frame driver before each frame.
    void BeginFrame();

    // Events from backends.
    void SetKey(Key key, bool down);
    void SetPointer(Vec2 position, bool down);  // the primary pointer (mouse or first touch)
    void SetTouch(Vec2 position, bool down) {  // the pointer, pressed by a finger
        lastDevice_ = InputDevice::Touch;
        SetPointer(position, down);
    }
    void MovePointer(Vec2 position);
    void SetScreenSize(int width, int height);
    // Gamepad steering: -1 (full left) .. 1 (full right), after the dead zone.
    void SetGamepadSteer(float steer) {
        if (steer != 0 && steer != gamepadSteer_) lastDevice_ = InputDevice::Gamepad;
        gamepadSteer_ = steer;
    }
    // Mouse wheel notches (positive: away from the player, "up"), summed until the next frame.
    void AddWheel(float notches) { pendingWheel_ += notches; }
    void ReleaseAll();  // focus lost: nothing stays held

    bool IsHeld(Key key) const { return held_[Index(key)] || tapHeld_[Index(key)]; }
    bool WentDown(Key key) const { return down_[Index(key)]; }
    bool WentUp(Key key) const { return up_[Index(key)]; }
    bool AnyKeyHeld() const;

    // The actions through the player's controls: any key or pad button bound to them.
    bool ActionHeld(Action action) const;
    bool ActionWentDown(Action action) const;
    bool ActionWentUp(Action action) const;
    const Bindings& GetBindings() const { return bindings_; }
    void SetBindings(const Bindings& bindings) { bindings_ = bindings; }
    // The last key went down since the previous frame (Unknown when none), for the
    // rebind screen.
    Key LastKeyDown() const { return lastKeyDown_; }
    // While captured (a rebind screen waits for a key) a key pressed goes down for
    // no one else and is not held: only LastKeyDown sees it.
    void SetKeysCaptured(bool captured) { keysCaptured_ = captured; }
    bool KeysCaptured() const { return keysCaptured_; }

    InputDevice LastDevice() const { return lastDevice_; }
    void SetLastDevice(InputDevice device) { lastDevice_ = device; }

    bool PointerHeld() const { return pointerHeld_ || pointerTap_; }
    bool PointerWentDown() const { return pointerDown_; }
    bool PointerWentUp() const { return pointerUp_; }
    Vec2 PointerPosition() const { return pointer_; }
    // Touch view of the primary pointer (0 or 1 touches), as the touch-driven code reads it.
    int TouchCount() const { return PointerHeld() || pointerUp_ ? 1 : 0; }
    Touch GetTouch(int index) const;
    float GamepadSteer() const { return gamepadSteer_; }
    // Wheel notches turned since the previous frame.
    float Wheel() const { return wheel_; }

    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

private:
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> held_{};
    std::array<bool, kKeys> down_{};
    std::array<bool, kKeys> up_{};
    std::array<bool, kKeys> pendingDown_{};
    std::array<bool, kKeys> pendingUp_{};
    std::array<bool, kKeys> tapHeld_{};  // a tap shown held this frame, let go at the next
    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
    bool pendingPointerDown_ = false, pendingPointerUp_ = false;
    bool pointerTap_ = false;
    bool pointerMoved_ = false, pendingPointerMoved_ = false;
    Vec2 pointer_;
    float gamepadSteer_ = 0;
    float wheel_ = 0, pendingWheel_ = 0;
    int screenWidth_ = 1280, screenHeight_ = 720;
    Bindings bindings_ = Bindings::Defaults();
    Key lastKeyDown_ = Key::Unknown, pendingLastKeyDown_ = Key::Unknown;
    InputDevice lastDevice_ = InputDevice::None;
    bool keysCaptured_ = false;
};

}  // namespace dl
