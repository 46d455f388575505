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

// Edges must come from the reported events. Comparing the held state of two frames would see the
// pointer up both times and lose the click.
TEST(Input, PressAndReleaseBetweenFramesShowBothEdges) {
    Input in;
    in.SetPointer({10, 10}, true);
    in.SetPointer({10, 10}, false);
    in.BeginFrame();
    EXPECT_TRUE(in.PointerWentDown());
    EXPECT_TRUE(in.PointerWentUp());
    EXPECT_FALSE(in.PointerHeld());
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
