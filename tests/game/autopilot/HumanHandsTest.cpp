// The simulated person's hands: a decision reaches the controls a reaction time later,
// each hold's start and end are off by a seeded normal error of the given spread, a
// hold shorter than nothing still taps for one frame, and what is on its way is
// what the planner is told.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/autopilot/HumanHands.h"

namespace {

using Steer = HumanHands::Steer;
constexpr float kFrame = 1.0f / 60.0f;

// Frames (from 0) on which the hands hold left, over `frames` frames.
std::vector<int> LeftFrames(HumanHands& hands, int frames) {
    std::vector<int> out;
    for (int f = 0; f < frames; ++f) {
        bool left = false, right = false;
        hands.Held(f * kFrame, kFrame, left, right);
        if (left) out.push_back(f);
    }
    return out;
}

TEST(HumanHands, WithoutErrorsAHoldComesExactlyOneReactionTimeLate) {
    HumanHands hands;
    hands.timingSigma = 0;
    hands.Decide(0.0f, Steer::Left);
    hands.Decide(0.5f, Steer::None);
    const std::vector<int> held = LeftFrames(hands, 60);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held.front(), 12);  // 0.2 s
    EXPECT_EQ(held.back(), 41);   // let go at 0.7 s
    EXPECT_EQ(held.size(), 30u);
}

TEST(HumanHands, HoldEdgesScatterWithTheGivenSpreadAndTheSeedRepeatsThem) {
    // Starts and ends of many one-second holds, against the noiseless times.
    auto edges = [](std::uint64_t seed) {
        HumanHands hands(seed);
        std::vector<float> errors;
        for (int k = 0; k < 400; ++k) {
            const float t = k * 2.0f;
            hands.Decide(t, Steer::Right);
            hands.Decide(t + 1.0f, Steer::None);
            bool held = false;
            for (float now = t; now < t + 1.6f; now += kFrame) {
                bool left = false, right = false;
                hands.Held(now, kFrame, left, right);
                if (right != held) errors.push_back(now - (right ? t + 0.2f : t + 1.2f));
                held = right;
            }
        }
        return errors;
    };
    const std::vector<float> a = edges(7), b = edges(7), c = edges(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    ASSERT_EQ(a.size(), 800u);
    double sum = 0, squares = 0;
    for (float e : a) {
        sum += e;
        squares += e * e;
    }
    const double mean = sum / a.size(), sd = std::sqrt(squares / a.size() - mean * mean);
    // A press shows on the frame it falls in, a release on the one after: no bias.
    EXPECT_NEAR(mean, 0.0, 0.008);
    EXPECT_NEAR(sd, 0.06, 0.008);
}

TEST(HumanHands, AHoldThatEndsBeforeItStartsStillTapsForOneFrame) {
    HumanHands hands;
    hands.timingSigma = 0;
    hands.Decide(0.0f, Steer::Left);
    hands.Decide(0.0f, Steer::None);  // let go at once: start and end fall together
    EXPECT_EQ(LeftFrames(hands, 40), std::vector<int>{12});
}

TEST(HumanHands, ThePlannerIsToldWhatIsOnItsWayAndResetForgetsIt) {
    HumanHands hands;
    hands.Decide(1.0f, Steer::Left);
    hands.Decide(1.1f, Steer::Right);
    EXPECT_EQ(hands.Intended(1.1f), Steer::None);
    EXPECT_EQ(hands.Intended(1.25f), Steer::Left);
    EXPECT_EQ(hands.Intended(1.35f), Steer::Right);
    hands.Reset();
    EXPECT_EQ(hands.Intended(1.35f), Steer::None);
    bool left = true, right = true;
    hands.Held(1.35f, kFrame, left, right);
    EXPECT_FALSE(left || right);
}

}  // namespace
