/*
 * Collects key and pointer events as they arrive and turns them into a steady picture for each
 * frame. The setters change what is held at once and note presses, releases and movement as
 * pending; BeginFrame publishes those notes for one frame and clears them. It must therefore run
 * once a frame, before anyone asks what went down or up. A press and release that both fall
 * between two frames become a tap, down on one frame and up on the next.
 */
#include "engine/input/Input.h"

#include <cctype>

#include "engine/core/EngineContext.h"

namespace dl {
namespace {
// Must follow the order of Key, because KeyFromName casts the index it finds to a Key and KeyName
// goes the other way.
const char* const kNames[] = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "Left", "Right", "Up", "Down",
    "Space", "Enter", "Escape", "Tab", "Backspace", "LeftShift", "RightShift", "LeftAlt", "RightAlt", "LeftCtrl",
    "RightCtrl", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "GamepadA", "GamepadB", "GamepadX", "GamepadY", "GamepadLeftShoulder", "GamepadRightShoulder", "GamepadBack",
    "GamepadStart", "GamepadDpadUp", "GamepadDpadDown", "GamepadDpadLeft", "GamepadDpadRight"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Key::Count));

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for negative values, which a plain char may hold for
    // bytes above 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

Key KeyFromName(std::string_view name) {
    for (size_t i = 1; i < static_cast<size_t>(Key::Count); ++i)
        if (EqualsIgnoreCase(name, kNames[i])) return static_cast<Key>(i);
    return Key::Unknown;
}

const char* KeyName(Key key) { return kNames[static_cast<size_t>(key)]; }

// Relies on the pad buttons being the last block of Key; a keyboard key added after GamepadA would
// count as a button.
bool IsGamepadButton(Key key) { return key >= Key::GamepadA && key < Key::Count; }

Input& Input::Get() { return EngineContext::Current().Part<Input>(ContextSlot::Input); }

void Input::BeginFrame() {
    for (size_t i = 0; i < kKeys; ++i) {
        // Saved before the next statement overwrites it: true means the last frame showed a tap
        // whose release is now due.
        const bool endOfTap = tapHeld_[i];
        // Down and up again since the last frame, and not down now: held for this frame.
        tapHeld_[i] = pendingDown_[i] && pendingUp_[i] && !held_[i];
        down_[i] = pendingDown_[i];
        // A tap's release shows on the frame after it, unless the key is down again.
        up_[i] = tapHeld_[i] ? false : pendingUp_[i] || (endOfTap && !held_[i]);
    }
    lastKeyDown_ = pendingLastKeyDown_;
    pendingLastKeyDown_ = Key::Unknown;
    // Hides presses and taps from the readers, while lastKeyDown_ still passes on the key pressed.
    if (keysCaptured_) {
        down_.fill(false);
        tapHeld_.fill(false);
    }
    pendingDown_.fill(false);
    pendingUp_.fill(false);
    const bool endOfPointerTap = pointerTap_;
    // The same tap rule as for keys, with the release held back to the next frame.
    pointerTap_ = pendingPointerDown_ && pendingPointerUp_ && !pointerHeld_;
    pointerDown_ = pendingPointerDown_;
    pointerUp_ = pointerTap_ ? false : pendingPointerUp_ || (endOfPointerTap && !pointerHeld_);
    pointerMoved_ = pendingPointerMoved_;
    pendingPointerDown_ = pendingPointerUp_ = pendingPointerMoved_ = false;
    wheel_ = pendingWheel_;
    pendingWheel_ = 0;
}

void Input::SetKey(Key key, bool down) {
    if (key == Key::Unknown) return;
    size_t i = Index(key);
    // Only new presses are kept back; a key held since before the capture still has its release
    // recorded below.
    if (keysCaptured_ && down && !held_[i]) {
        // Only the rebind screen hears it: not held, so its release is no event either.
        pendingLastKeyDown_ = key;
        lastDevice_ = IsGamepadButton(key) ? InputDevice::Gamepad : InputDevice::Keyboard;
        return;
    }
    if (held_[i] == down) return;  // key repeat
    held_[i] = down;
    (down ? pendingDown_ : pendingUp_)[i] = true;
    if (down) {
        pendingLastKeyDown_ = key;
        lastDevice_ = IsGamepadButton(key) ? InputDevice::Gamepad : InputDevice::Keyboard;
    }
}

bool Input::ActionHeld(Action action) const {
    for (Device d : {Device::Keyboard, Device::Gamepad})
        for (Key k : bindings_.Of(action, d))
            if (IsHeld(k)) return true;
    return false;
}

bool Input::ActionWentDown(Action action) const {
    for (Device d : {Device::Keyboard, Device::Gamepad})
        for (Key k : bindings_.Of(action, d))
            if (WentDown(k)) return true;
    return false;
}

// With A and Left bound to one action, letting go of A while Left is held gives false; letting go
// of Left afterwards gives true.
bool Input::ActionWentUp(Action action) const {
    // Up only when nothing bound to it is held any more.
    if (ActionHeld(action)) return false;
    for (Device d : {Device::Keyboard, Device::Gamepad})
        for (Key k : bindings_.Of(action, d))
            if (WentUp(k)) return true;
    return false;
}

bool Input::AnyKeyHeld() const {
    for (size_t i = 1; i < kKeys; ++i)
        if (held_[i]) return true;
    return false;
}

void Input::SetPointer(Vec2 position, bool down) {
    // The position is taken even when the button has not changed, but only MovePointer notes
    // movement.
    pointer_ = position;
    if (pointerHeld_ == down) return;
    pointerHeld_ = down;
    (down ? pendingPointerDown_ : pendingPointerUp_) = true;
}

void Input::MovePointer(Vec2 position) {
    if (!(position == pointer_)) pendingPointerMoved_ = true;
    pointer_ = position;
}

void Input::SetScreenSize(int width, int height) {
    // Kept at 1 or more, so a window of 0 by 0 counts as 1 by 1.
    screenWidth_ = width > 0 ? width : 1;
    screenHeight_ = height > 0 ? height : 1;
}

void Input::ReleaseAll() {
    for (size_t i = 1; i < kKeys; ++i) {
        // Goes through SetKey so that the release is noted for the next BeginFrame.
        if (held_[i]) SetKey(static_cast<Key>(i), false);
        // A tap being shown is let go with the rest, its release seen next frame.
        if (tapHeld_[i]) pendingUp_[i] = true;
        tapHeld_[i] = false;
    }
    if (pointerHeld_) SetPointer(pointer_, false);
    if (pointerTap_) pendingPointerUp_ = true;
    pointerTap_ = false;
    gamepadSteer_ = 0;
}

Touch Input::GetTouch(int index) const {
    Touch t;
    t.id = 0;
    t.position = pointer_;
    // Down is tested first, so a release and a new press within one frame read as Began.
    if (pointerDown_) t.phase = Touch::Phase::Began;
    else if (pointerUp_) t.phase = Touch::Phase::Ended;
    else if (pointerMoved_) t.phase = Touch::Phase::Moved;
    else t.phase = Touch::Phase::Stationary;
    return t;
}

}  // namespace dl
