// Steering from the screen halves, the gamepad and the arrow keys, written only on
// change; a tap shorter than a frame steers for one frame, whatever it is made with.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/core/PointerSteering.h"
#include "tests/game/core/GameFixture.h"

using PointerSteeringTest = GameFixture;

TEST_F(PointerSteeringTest, ScreenHalvesAndTheStickSteer) {
    world->CreateObject("UICanvas")->AddComponent<PointerSteering>();
    dl::Input& input = dl::Input::Get();
    // With a width of 800 the screen splits at 400: x = 399 is left and x = 400 already right.
    input.SetScreenSize(800, 600);
    struct Case {
        const char* what;
        bool pointer;
        float x, stick;
        bool left, right;
        // Rows that leave this out get Unknown, which the loop takes to mean that no key is
        // pressed.
        dl::Key key = dl::Key::Unknown;  // held as well
    } cases[] = {
        {"left half", true, 100, 0, true, false},
        {"just left of the middle", true, 399, 0, true, false},
        {"right half", true, 400, 0, false, true},
        {"released", false, 400, 0, false, false},
        {"stick left", false, 0, -0.8f, true, false},
        {"stick inside the threshold", false, 0, 0.2f, false, false},
        {"stick right and pointer left", true, 10, 0.9f, true, true},
        {"left arrow", false, 0, 0, true, false, dl::Key::Left},
        {"right arrow", false, 0, 0, false, true, dl::Key::Right},
        {"A, the other default drift key", false, 0, 0, true, false, dl::Key::A},
        {"a left shoulder", false, 0, 0, true, false, dl::Key::GamepadLeftShoulder},
        {"a pad's right arrow", false, 0, 0, false, true, dl::Key::GamepadDpadRight},
        {"a key of no drift", false, 0, 0, false, false, dl::Key::Q},
    };
    for (const Case& c : cases) {
        // Input is shared by all rows, so whatever the previous row held is let go first.
        input.ReleaseAll();
        input.SetPointer({c.x, 300}, c.pointer);
        // A stick at 0.2 must stay without effect while -0.8 steers left. At 0.9 with the pointer
        // on the left half both flags are set, as neither source overrides the other.
        input.SetGamepadSteer(c.stick);
        if (c.key != dl::Key::Unknown) input.SetKey(c.key, true);
        Step();
        EXPECT_EQ(game->isPressingLeft, c.left) << c.what;
        EXPECT_EQ(game->isPressingRight, c.right) << c.what;
    }
}

TEST_F(PointerSteeringTest, SteersByTheKeysThePlayerChose) {
    world->CreateObject("UICanvas")->AddComponent<PointerSteering>();
    dl::Input& input = dl::Input::Get();
    dl::Bindings controls = dl::Bindings::Defaults();
    // Q takes the place of both default keys, so Left and A stop steering, while the left shoulder
    // of the pad still does.
    ASSERT_TRUE(controls.Rebind(dl::Action::DriftLeft, dl::Key::Q));
    input.SetBindings(controls);
    struct Case {
        dl::Key key;
        bool left;
    } cases[] = {{dl::Key::Q, true}, {dl::Key::Left, false}, {dl::Key::A, false},
                 {dl::Key::GamepadLeftShoulder, true}};  // the pad keeps its own
    for (const Case& c : cases) {
        input.ReleaseAll();
        input.SetKey(c.key, true);
        Step();
        EXPECT_EQ(game->isPressingLeft, c.left) << dl::KeyName(c.key);
        // The turning query has to agree with the flag, since both are read from the same frame.
        EXPECT_EQ(game->IsTurningLeft(), c.left) << dl::KeyName(c.key);
    }
    input.ReleaseAll();
    // The bindings live in the global Input, so without this later tests would steer with Q.
    input.SetBindings(dl::Bindings::Defaults());
}

TEST_F(PointerSteeringTest, FlagsSetElsewhereAreLeftAlone) {
    auto* steering = world->CreateObject("UICanvas")->AddComponent<PointerSteering>();
    Step();
    game->isPressingLeft = true;  // e.g. an on-screen button
    // No input changes during these five frames. A component that wrote its own state each frame
    // would put the flag back to false.
    Step(5);
    EXPECT_TRUE(game->isPressingLeft);
    dl::Input::Get().SetPointer({700, 10}, true);
    Step();
    EXPECT_TRUE(game->isPressingRight);
    // Deactivating releases at once, without another frame. It takes back the right press, which
    // came from the pointer, and leaves the left flag that was set from outside.
    steering->Object().SetActive(false);
    EXPECT_FALSE(game->isPressingRight) << "hidden while held: released";
    EXPECT_TRUE(game->isPressingLeft);
}

TEST_F(PointerSteeringTest, APressOnAScreenElementNeverSteers) {
    dl::SceneObject* ui = world->CreateObject("UICanvas");
    // Without scaling, the canvas units match the screen pixels, so the same numbers serve for the
    // button and for the pointer.
    ui->AddComponent<dl::Canvas>()->scaleWithScreenSize = false;
    ui->AddComponent<PointerSteering>();
    dl::SceneObject* button = world->CreateObject("Button", ui);
    auto* rect = button->AddComponent<dl::UiRect>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->anchoredPosition = {100, 100};
    rect->sizeDelta = {120, 60};
    button->AddComponent<dl::Image>();
    button->AddComponent<dl::Button>();
    dl::Input& input = dl::Input::Get();
    input.SetScreenSize(800, 600);
    Step();

    input.SetPointer({100, 100}, true);
    Step();
    EXPECT_FALSE(game->isPressingLeft) << "pressed on the button";
    // Moving keeps the press going. The new point is on the open left half and would steer if the
    // press had begun there, as the last part of the test shows.
    input.MovePointer({200, 400});
    Step();
    EXPECT_FALSE(game->isPressingLeft) << "dragged off it, still the button's press";
    // The release gets a frame of its own, so the next press at the same point counts as a new
    // one.
    input.SetPointer({200, 400}, false);
    Step();
    input.SetPointer({200, 400}, true);
    Step();
    EXPECT_TRUE(game->isPressingLeft) << "a press on the open screen steers";
    // The pointer is let go at the end because Input outlives this test.
    input.SetPointer({200, 400}, false);
    Step();
}

TEST_F(PointerSteeringTest, ATapInsideOneFrameSteersForExactlyOneFrame) {
    dl::SceneObject* ui = world->CreateObject("UICanvas");
    ui->AddComponent<dl::Canvas>()->scaleWithScreenSize = false;
    ui->AddComponent<PointerSteering>();
    // An on-screen steering button, bound as the HUD binds its own.
    dl::SceneObject* button = world->CreateObject("RightButton", ui);
    auto* rect = button->AddComponent<dl::UiRect>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    // The button lies in the right half and steers right through its actions.
    rect->anchoredPosition = {700, 100};
    rect->sizeDelta = {120, 120};
    button->AddComponent<dl::Image>();
    auto* pressable = button->AddComponent<dl::Button>();
    // Actions are found by name and these capture the fixture, so they are unregistered at the end
    // of the test, before the fixture is gone.
    dl::UiActions::Register("Test.PressRight", [this] { game->isPressingRight = true; });
    dl::UiActions::Register("Test.ReleaseRight", [this] { game->isPressingRight = false; });
    pressable->onPress = {"Test.PressRight"};
    pressable->onRelease = {"Test.ReleaseRight"};
    dl::Input& input = dl::Input::Get();
    input.SetScreenSize(800, 600);
    Step();

    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing. The bool is
        // true for down and false for up.
        void (*tap)(dl::Input&, bool);
        bool left;  // which side it steers
    } cases[] = {
        {"key A", [](dl::Input& in, bool d) { in.SetKey(dl::Key::A, d); }, true},
        {"left arrow", [](dl::Input& in, bool d) { in.SetKey(dl::Key::Left, d); }, true},
        {"touch on the left half", [](dl::Input& in, bool d) { in.SetPointer({100, 300}, d); }, true},
        {"the steering button", [](dl::Input& in, bool d) { in.SetPointer({700, 100}, d); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.tap(input, true);
        // Down and up both come before the next BeginFrame, so at no frame start is the key or
        // pointer actually held.
        c.tap(input, false);
        // As the frame loop runs it: the screens hear the pointer first, then the frame.
        int steered = 0;
        // Four frames: the first must steer, and the three after it show that the tap does not
        // linger.
        for (int frame = 0; frame < 4; ++frame) {
            dl::Input::Get().BeginFrame();
            dl::UiSystem::Get().HandlePointer(input);
            world->Step(kDt);
            // The turning queries are checked instead of the raw flags, as they cover keys, touch
            // and button alike.
            const bool on = c.left ? game->IsTurningLeft() : game->IsTurningRight();
            if (on) ++steered;
            EXPECT_EQ(on, frame == 0) << "frame " << frame;
            // The opposite side must stay quiet too, so that the button on the right half, for
            // example, does not also turn the car left.
            EXPECT_FALSE(c.left ? game->IsTurningRight() : game->IsTurningLeft());
        }
        EXPECT_EQ(steered, 1);
    }
    dl::UiActions::Unregister("Test.PressRight");
    dl::UiActions::Unregister("Test.ReleaseRight");
}
