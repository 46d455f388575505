/*
 * Feeds SDL events into Input one at a time: Handle picks the Input call by event type and
 * converts positions with the helpers of SdlInput. Two things last between events: the id of the
 * finger that currently drives the pointer, and the list of open gamepads. Device events and the
 * constructor both go through OpenGamepad, so a pad is listed once however it was found. The stick
 * is not read from events; UpdateGamepads polls it from the open pads.
 */
#include "engine/input/SdlEventInput.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/SdlInput.h"

namespace dl {

// Defined here so the header needs no SDL controller type. Each handle in the list is owned by it:
// CloseGamepad or the destructor gives it back to SDL.
struct SdlEventInput::Pads {
    std::vector<SDL_GameController*> open;
};

SdlEventInput::SdlEventInput(float gamepadDeadZone) : deadZone_(gamepadDeadZone), pads_(std::make_unique<Pads>()) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenGamepad(i);
}

SdlEventInput::~SdlEventInput() {
    for (SDL_GameController* c : pads_->open) SDL_GameControllerClose(c);
}

void SdlEventInput::Handle(const SDL_Event& e, const Geometry& g, const Vec2* pagePoint) {
    Input& input = Input::Get();
    const int windowW = g.windowW, windowH = g.windowH, drawableW = g.drawableW, drawableH = g.drawableH;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Scancode code = e.key.keysym.scancode;
            // SDL repeats the key-down event while a key stays pressed; only the first may count
            // as a press.
            if (e.key.repeat) break;
            Key key = KeyFromScancode(code);
            if (key != Key::Unknown) input.SetKey(key, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also makes mouse events out of touches. The finger cases below report those, so
            // taking them here too would press the pointer twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // The zero pair is only a filler: without a page point, null is passed on and the
            // event's own place is used.
            const std::pair<float, float> page = pagePoint ? std::pair{pagePoint->x, pagePoint->y} : std::pair{0.0f, 0.0f};
            const Vec2 at = ButtonEventPoint(e.button.x, e.button.y, pagePoint ? &page : nullptr);
            input.SetPointer(WindowToPixels(at.x, at.y, windowW, windowH, drawableW, drawableH),
                             e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // A flipped wheel reports the opposite sign, so -1 becomes 1 and positive still means
            // away from the player.
            input.AddWheel(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
            break;
        case SDL_MOUSEMOTION:
            // While a finger holds the pointer, mouse motion must not pull it elsewhere.
            if (e.motion.which == SDL_TOUCH_MOUSEID || primaryFinger_ >= 0) break;
            input.MovePointer(WindowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                                             windowW, windowH, drawableW, drawableH));
            break;
        case SDL_FINGERDOWN:
            // Further fingers are ignored while the first is down. One that is still down when the
            // first lifts does not take over, since it sends no new down event.
            if (primaryFinger_ < 0) {
                primaryFinger_ = static_cast<long long>(e.tfinger.fingerId);
                input.SetTouch(TouchToPixels(e.tfinger.x, e.tfinger.y, drawableW, drawableH), true);
            }
            break;
        case SDL_FINGERMOTION:
            if (static_cast<long long>(e.tfinger.fingerId) == primaryFinger_)
                input.MovePointer(TouchToPixels(e.tfinger.x, e.tfinger.y, drawableW, drawableH));
            break;
        case SDL_FINGERUP:
            if (static_cast<long long>(e.tfinger.fingerId) == primaryFinger_) {
                input.SetTouch(TouchToPixels(e.tfinger.x, e.tfinger.y, drawableW, drawableH), false);
                primaryFinger_ = -1;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Every named button is a key of its own; the player's controls say what it does.
            if (const Key key = KeyFromGamepadButton(e.cbutton.button); key != Key::Unknown)
                input.SetKey(key, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        // In an added event `which` is a device index, in a removed one it is an instance id, so
        // the two calls take different numbers.
        case SDL_CONTROLLERDEVICEADDED: OpenGamepad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseGamepad(e.cdevice.which); break;
        default: break;
    }
}

void SdlEventInput::OpenGamepad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    // Device indices shift as pads come and go; the instance id stays with a pad while it is
    // connected, so duplicates are found by it.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (SDL_GameController* o : pads_->open)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(o)) == id) {
            SDL_GameControllerClose(c);  // already open (added events repeat at start-up)
            return;
        }
    pads_->open.push_back(c);
    Log::Info(std::string("gamepad connected: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
}

// An id that matches no open pad, such as that of a plain joystick, changes nothing.
void SdlEventInput::CloseGamepad(int instanceId) {
    auto& open = pads_->open;
    for (size_t i = 0; i < open.size(); ++i)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open[i])) == instanceId) {
            SDL_GameControllerClose(open[i]);
            open.erase(open.begin() + static_cast<long>(i));
            Log::Info("gamepad disconnected");
            return;
        }
}

void SdlEventInput::UpdateGamepads() {
    // The pad deflected furthest steers; several pads do not add up. The stick
    // only: the pads' buttons reach the game as keys, through the player's controls.
    float steer = 0;
    for (SDL_GameController* c : pads_->open) {
        GamepadState s;
        s.leftStickX = static_cast<float>(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
        float v = SteerFromGamepad(s, deadZone_);
        // On a tie the pad earlier in the list wins: -0.5 followed by 0.5 steers -0.5.
        if (std::fabs(v) > std::fabs(steer)) steer = v;
    }
    // Set even with no pad open, so steering returns to 0 when a deflected pad is unplugged.
    Input::Get().SetGamepadSteer(steer);
}

}  // namespace dl
