// SDL's input events in the engine's terms, fed into dl::Input: keys, the mouse
// (its left button is the primary pointer), the first finger, the wheel, and
// gamepads (hot-plugged; the left stick steers after a dead zone, every named
// button reaches the game as a key of its own, read through the player's controls). The window polls SDL's one event queue, keeps
// what is its own (closing, size, focus, its full-screen and development-view
// keys) and hands every other event here; it draws, this reads.
#pragma once
#include <memory>

#include "engine/core/Math.h"

union SDL_Event;

namespace dl {

class SdlEventInput {
public:
    // The window's size in points and its drawable's in pixels, as SDL reports them.
    struct Geometry {
        int windowW = 0, windowH = 0, drawableW = 0, drawableH = 0;
    };
    // Opens the gamepads already connected (where SDL's game-controller
    // subsystem runs).
    explicit SdlEventInput(float gamepadDeadZone);
    ~SdlEventInput();
    SdlEventInput(const SdlEventInput&) = delete;
    SdlEventInput& operator=(const SdlEventInput&) = delete;

    // One event of the queue; events that are no input are ignored. For a mouse
    // button event, `pagePoint` is where the page itself saw it, in window points
    // (host::TakePagePresses), and wins over the event's own place; null where
    // there is none (the desktop).
    void Handle(const SDL_Event& e, const Geometry& g, const Vec2* pagePoint = nullptr);
    // After the queue is empty: the gamepads' stick as it stands.
    void UpdateGamepads();

private:
    void OpenGamepad(int deviceIndex);
    void CloseGamepad(int instanceId);

    float deadZone_;
    long long primaryFinger_ = -1;
    struct Pads;
    std::unique_ptr<Pads> pads_;
};

}  // namespace dl
