// The input layer reads SDL's events without a window: keys (repeats and keys
// the game has no name for ignored), the left mouse button as the primary
// pointer at the event's own place in drawable pixels, the first finger owning
// the pointer, the wheel, a gamepad's buttons as keys of their own, and the page's own place of
// a press winning over the event's. Events are made up here, so
// no display is needed.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/input/Input.h"
#include "engine/input/SdlEventInput.h"

using namespace dl;

namespace {

class SdlEventInputTest : public ::testing::Test {
protected:
    void Send(const SDL_Event& e, const Vec2* pagePoint = nullptr) { events.Handle(e, hiDpi, pagePoint); }
    static SDL_Event Key(Uint32 type, SDL_Scancode code, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    static SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // A window of 640x360 points with twice the pixels.
    SdlEventInput::Geometry hiDpi{640, 360, 1280, 720};
    SdlEventInput events{0.2f};
};

TEST_F(SdlEventInputTest, KeysAreHeldAndLetGoRepeatsAndUnnamedKeysChangeNothing) {
    Input& input = Input::Get();
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_A));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_KP_7));
    input.BeginFrame();
    EXPECT_TRUE(input.WentDown(dl::Key::A));
    EXPECT_TRUE(input.IsHeld(dl::Key::A));
    Send(Key(SDL_KEYDOWN, SDL_SCANCODE_A, true));
    input.BeginFrame();
    EXPECT_FALSE(input.WentDown(dl::Key::A)) << "a repeat is no new press";
    Send(Key(SDL_KEYUP, SDL_SCANCODE_A));
    input.BeginFrame();
    EXPECT_TRUE(input.WentUp(dl::Key::A));
    EXPECT_FALSE(input.AnyKeyHeld()) << "the key the game has no name for pressed nothing";
}

TEST_F(SdlEventInputTest, TheLeftButtonIsThePointerAtItsOwnPlaceInPixelsFromTheBottomLeft) {
    Input& input = Input::Get();
    Send(Motion(10, 10));
    Send(Button(SDL_MOUSEBUTTONDOWN, 100, 100));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 200);
    EXPECT_FLOAT_EQ(input.PointerPosition().y, 520);

    // Other buttons and the mouse SDL makes up from touches are not the pointer.
    Send(Button(SDL_MOUSEBUTTONUP, 100, 100, SDL_BUTTON_RIGHT));
    Send(Button(SDL_MOUSEBUTTONUP, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerHeld());
    Send(Button(SDL_MOUSEBUTTONUP, 320, 180));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 640);
    EXPECT_FLOAT_EQ(input.PointerPosition().y, 360);
}

TEST_F(SdlEventInputTest, APressLandsWhereThePageSawItNotWhereThePointerLastMoved) {
    // The browser's SDL stamps a button event with the last motion (here 300, 50).
    Input& input = Input::Get();
    Send(Motion(300, 50));
    const Vec2 page{20, 325};
    Send(Button(SDL_MOUSEBUTTONDOWN, 300, 50), &page);
    input.BeginFrame();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_EQ(input.PointerPosition(), (Vec2{40, 70}));
    const Vec2 release{450, 10};
    Send(Button(SDL_MOUSEBUTTONUP, 20, 325), &release);
    input.BeginFrame();
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_EQ(input.PointerPosition(), (Vec2{900, 700}));
    // Without the page's place the event's own stands.
    Send(Button(SDL_MOUSEBUTTONDOWN, 100, 100));
    input.BeginFrame();
    EXPECT_EQ(input.PointerPosition(), (Vec2{200, 520}));
}

TEST_F(SdlEventInputTest, TheFirstFingerOwnsThePointerUntilItIsLifted) {
    Input& input = Input::Get();
    Send(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    Send(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger
    Send(Motion(600, 10));                         // and the mouse, meanwhile
    input.BeginFrame();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 320);
    EXPECT_FLOAT_EQ(input.PointerPosition().y, 360);
    Send(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    Send(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerHeld()) << "the second finger's lift is not the pointer's";
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 640);
    EXPECT_FLOAT_EQ(input.PointerPosition().y, 540);
    Send(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerWentUp());
}

TEST_F(SdlEventInputTest, TheWheelAndAGamepadsButtonsReachTheInputAsKeysOfTheirOwn) {
    Input& input = Input::Get();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Send(wheel);
    input.BeginFrame();
    EXPECT_FLOAT_EQ(input.Wheel(), -2) << "a flipped wheel turns the other way";

    auto pad = [&](Uint32 type, Uint8 button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = button;
        Send(e);
        input.BeginFrame();
    };
    const struct {
        Uint8 button;
        dl::Key key;
    } cases[] = {{SDL_CONTROLLER_BUTTON_B, dl::Key::GamepadB},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, dl::Key::GamepadLeftShoulder},
                 {SDL_CONTROLLER_BUTTON_START, dl::Key::GamepadStart},
                 {SDL_CONTROLLER_BUTTON_DPAD_LEFT, dl::Key::GamepadDpadLeft}};
    for (const auto& c : cases) {
        pad(SDL_CONTROLLERBUTTONDOWN, c.button);
        EXPECT_TRUE(input.WentDown(c.key)) << int(c.button);
        EXPECT_FALSE(input.IsHeld(dl::Key::Left)) << "the d-pad is no arrow key of the keyboard";
        pad(SDL_CONTROLLERBUTTONUP, c.button);
        EXPECT_TRUE(input.WentUp(c.key)) << int(c.button);
    }
    pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_GUIDE);
    EXPECT_FALSE(input.AnyKeyHeld()) << "a button the game has no name for";
}

}  // namespace
