// Held keys persist across frames; went-down and went-up last exactly one frame.
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace dl;

// Queries follow a BeginFrame, which turns the changes reported since the previous one into this
// frame's edges.
TEST(Input, KeyEdgesLastOneFrame) {
    Input in;
    in.SetKey(Key::A, true);
    in.BeginFrame();
    EXPECT_TRUE(in.IsHeld(Key::A));
    EXPECT_TRUE(in.WentDown(Key::A));
    in.BeginFrame();
    EXPECT_TRUE(in.IsHeld(Key::A));
    EXPECT_FALSE(in.WentDown(Key::A));
    in.SetKey(Key::A, true);  // auto-repeat is not a new press
    in.BeginFrame();
    EXPECT_FALSE(in.WentDown(Key::A));
    in.SetKey(Key::A, false);
    in.BeginFrame();
    EXPECT_FALSE(in.IsHeld(Key::A));
    EXPECT_TRUE(in.WentUp(Key::A));
    in.BeginFrame();
    EXPECT_FALSE(in.WentUp(Key::A));
}

// A press let go again before the frame that would see it is a one-frame hold: held
// with its press on that frame, let go on the next, for a key and the pointer alike.
TEST(Input, ATapBetweenFramesIsHeldForOneFrame) {
    struct Probe {
        const char* what;
        void (*press)(Input&, bool);
        bool (*held)(const Input&);
        bool (*down)(const Input&);
        bool (*up)(const Input&);
    } probes[] = {
        {"key", [](Input& in, bool d) { in.SetKey(Key::D, d); }, [](const Input& in) { return in.IsHeld(Key::D); },
         [](const Input& in) { return in.WentDown(Key::D); }, [](const Input& in) { return in.WentUp(Key::D); }},
        {"pointer", [](Input& in, bool d) { in.SetPointer({10, 10}, d); }, [](const Input& in) { return in.PointerHeld(); },
         [](const Input& in) { return in.PointerWentDown(); }, [](const Input& in) { return in.PointerWentUp(); }},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        Input in;
        p.press(in, true);
        p.press(in, false);
        in.BeginFrame();
        EXPECT_TRUE(p.held(in));
        EXPECT_TRUE(p.down(in));
        EXPECT_FALSE(p.up(in));
        in.BeginFrame();
        EXPECT_FALSE(p.held(in));
        EXPECT_FALSE(p.down(in));
        EXPECT_TRUE(p.up(in));
        in.BeginFrame();
        EXPECT_FALSE(p.up(in));

        // Pressed again during the tap's frame: the new press holds on, no release between.
        p.press(in, true);
        p.press(in, false);
        in.BeginFrame();
        p.press(in, true);
        in.BeginFrame();
        EXPECT_TRUE(p.held(in));
        EXPECT_TRUE(p.down(in));
        EXPECT_FALSE(p.up(in));

        // Let go and pressed again between frames while held: still held, both edges.
        p.press(in, false);
        p.press(in, true);
        in.BeginFrame();
        EXPECT_TRUE(p.held(in));
        EXPECT_TRUE(p.down(in));
        EXPECT_TRUE(p.up(in));
    }
    Input in;
    in.SetPointer({5, 5}, true);
    in.SetPointer({5, 5}, false);
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, Touch::Phase::Began);
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, Touch::Phase::Ended);
    in.BeginFrame();
    EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, KeyNamesAndReleaseAll) {
    EXPECT_EQ(KeyFromName("a"), Key::A);
    EXPECT_EQ(KeyFromName("F11"), Key::F11);
    EXPECT_EQ(KeyFromName("space"), Key::Space);
    EXPECT_EQ(KeyFromName("Hyper"), Key::Unknown);
    Input in;
    in.SetKey(Key::D, true);
    in.SetPointer({1, 2}, true);
    in.BeginFrame();
    // Acts like releases reported between frames: the next BeginFrame shows the key as gone up, so
    // code waiting for that edge still gets it.
    in.ReleaseAll();
    in.BeginFrame();
    EXPECT_FALSE(in.IsHeld(Key::D));
    EXPECT_TRUE(in.WentUp(Key::D));
    EXPECT_FALSE(in.PointerHeld());
}
