#include "engine/render/QualityStep.h"

#include <gtest/gtest.h>

#include <vector>

namespace dl {
namespace {

constexpr double kPaced = 1000.0 / 60.0;  // a frame on time at 60 Hz
constexpr double kMissed = 2 * kPaced;    // one that missed the display once

// Feeds `seconds` of frames of `ms` each; the levels it changed to, in order.
std::vector<QualityLevel> Feed(QualityStep& q, double ms, double seconds) {
    std::vector<QualityLevel> changes;
    for (double t = 0; t < seconds * 1000.0; t += ms)
        if (q.AddFrame(ms)) changes.push_back(q.Level());
    return changes;
}

TEST(QualityStep, SlowFramesLowerTheSceneThenTheShadowsOneStepASecondAndNoFurther) {
    QualityStep q;
    EXPECT_EQ(q.Level(), (QualityLevel{1, 1}));
    EXPECT_TRUE(Feed(q, kMissed, 0.95).empty()) << "a whole second is measured before the first step";
    const std::vector<QualityLevel> down = Feed(q, kMissed, 30);
    const std::vector<QualityLevel> expected = {{0.85f, 1}, {0.7f, 1}, {0.6f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0.5f, 0}};
    ASSERT_EQ(down.size(), expected.size());
    for (std::size_t i = 0; i < down.size(); ++i) {
        EXPECT_NEAR(down[i].sceneScale, expected[i].sceneScale, 1e-6) << "step " << i;
        EXPECT_EQ(down[i].shadowScale, expected[i].shadowScale) << "step " << i;
    }
    EXPECT_EQ(q.Step(), q.Steps() - 1);
    EXPECT_EQ(q.LastChange(), "quality: shadows off (frames slow: p90 33.3 ms, budget 16.7 ms)");
}

TEST(QualityStep, QuickFramesRaiseItBackInReverseAfterAWhile) {
    QualityStep q;
    Feed(q, kMissed, 30);
    ASSERT_EQ(q.Step(), q.Steps() - 1);
    EXPECT_TRUE(Feed(q, kPaced, 3.5).empty()) << "a second to measure, then three of quick frames";
    std::vector<QualityLevel> up = Feed(q, kPaced, 0.6);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0], (QualityLevel{0.5f, 0.5f}));
    EXPECT_EQ(q.LastChange(), "quality: shadows at half size (frames quick: p90 16.7 ms, budget 16.7 ms)");
    up = Feed(q, kPaced, 60);
    ASSERT_EQ(up.size(), 5u);
    EXPECT_EQ(up[0], (QualityLevel{0.5f, 1}));
    EXPECT_EQ(up.back(), (QualityLevel{1, 1}));
    EXPECT_EQ(q.LastChange(), "quality: scene scale 1.00 (frames quick: p90 16.7 ms, budget 16.7 ms)");
}

TEST(QualityStep, FramesALittleSlowHoldTheStepAndRareLongOnesOrStallsDoNotLowerIt) {
    struct Case {
        const char* what;
        std::vector<double> pattern;  // repeated
        int step;                     // where it ends, from step 1
    } cases[] = {
        {"a little over budget", {19.0}, 1},
        {"one long frame in twenty", {kPaced, kPaced, kPaced, kPaced, kPaced, kPaced, kPaced, kPaced, kPaced, kPaced,
                                     kPaced, kPaced, kPaced, kPaced, kPaced, kPaced, kPaced, kPaced, kPaced, 50.0}, 0},
        {"stalls: a tab in the background, a level loading", {400.0, 1000.0}, 1},
        {"nonsense", {0.0, -5.0, 1.0 / 0.0, 0.0 / 0.0}, 1},
    };
    for (const Case& c : cases) {
        QualityStep q;
        Feed(q, kMissed, 1.05);  // one step down, so both ways are open
        ASSERT_EQ(q.Step(), 1) << c.what;
        for (int i = 0; i < 3000; ++i) q.AddFrame(c.pattern[i % c.pattern.size()]);
        EXPECT_EQ(q.Step(), c.step) << c.what;
    }
}

TEST(QualityStep, AStepUpTakenBackDoublesTheWaitBeforeTheNextTryUpToAMinute) {
    QualityStep q;
    Feed(q, kMissed, 1.05);
    ASSERT_EQ(q.Step(), 1);
    // The scene just holds at step 1 and is too slow at step 0: each try costs a
    // second of slow frames, and the tries grow further apart.
    std::vector<double> waits;
    double quick = 0;
    for (int i = 0; i < 400000 && waits.size() < 8; ++i) {
        const bool atBest = q.Step() == 0;
        const double ms = atBest ? kMissed : kPaced;
        if (!atBest) quick += ms;
        if (q.AddFrame(ms) && q.Step() == 0) {
            waits.push_back(quick / 1000.0);
            quick = 0;
        }
    }
    ASSERT_EQ(waits.size(), 8u);
    const double expected[] = {4, 7, 13, 25, 49, 61, 61, 61};  // a second's measuring, then 3, 6, 12, ... 60 s
    for (std::size_t i = 0; i < waits.size(); ++i) EXPECT_NEAR(waits[i], expected[i], 0.1) << "try " << i;

    // A step up that holds past its probation brings the short wait back.
    Feed(q, kPaced, 62);
    EXPECT_EQ(q.Step(), 0);
    EXPECT_EQ(q.RaiseAfterSeconds(), 3.0);
}

TEST(QualityStep, TheFloorLeavesOutTheScalesUnderItAndKeepsThePlace) {
    QualityStep q;
    q.SetSceneScaleFloor(0.65f);
    EXPECT_EQ(q.Steps(), 6);  // 1, 0.85, 0.7, 0.65, then the two shadow steps
    Feed(q, kMissed, 30);
    EXPECT_EQ(q.Level(), (QualityLevel{0.65f, 0}));

    // A larger window lowers the floor: the same look, now with the lower scales open.
    q.SetSceneScaleFloor(0.5f);
    EXPECT_EQ(q.Level(), (QualityLevel{0.5f, 0})) << "the best step no better than the one in use";
    QualityStep r;
    Feed(r, kMissed, 4.1);
    ASSERT_EQ(r.Level(), (QualityLevel{0.5f, 1}));
    r.SetSceneScaleFloor(0.8f);  // a smaller window: the scale in use is under the floor
    EXPECT_EQ(r.Level(), (QualityLevel{0.8f, 1}));
    r.SetSceneScaleFloor(1.0f);  // no room to scale at all: only the shadows step
    EXPECT_EQ(r.Steps(), 3);
    EXPECT_EQ(r.Level(), (QualityLevel{1, 1}));
}

TEST(QualityStep, TheBudgetFollowsTheDisplay) {
    QualityStep q;
    q.SetBudgetMs(20.0);  // a 50 Hz display: its paced frames are not slow
    EXPECT_TRUE(Feed(q, 20.0, 10).empty());
    q.SetBudgetMs(-1);  // refused
    EXPECT_TRUE(Feed(q, 20.0, 10).empty());
}

}  // namespace
}  // namespace dl
