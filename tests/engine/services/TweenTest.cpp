// Tweens driven by the World's clock: exact end values, stopping, loops, objects
// that are destroyed, repeated tweens, and no heap use while they run.
#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/World.h"
#include "engine/services/TweenRunner.h"
#include "tests/engine/services/ServiceTestSupport.h"

using namespace dl;

namespace {
// The tests start tweens on a TweenRunner, advance the clock in steps of a sixtieth of a second
// and read the transform back. Inside a frame the order matters: World::Step moves the clock
// first, then TweenRunner::Tick writes the values for that time. A duration can therefore be
// checked as a number of frames, 60 for one second. The fixture gives each test a fresh world,
// runner and box, so no tween carries over from one test to the next.
constexpr float kFrame = 1.0f / 60.0f;

class Tweens : public ::testing::Test {
protected:
    // Must stay above box, whose initialiser creates the object in this world: members are
    // initialised in the order they are declared.
    World world;
    TweenRunner tweens;
    SceneObject* box = world.CreateObject("box");
    // Three unequal axes, none of them 1, so that a swapped axis or a reset to unit scale shows up
    // in the comparisons.
    void SetUp() override { box->transform.SetLocalScale({2, 3, 4}); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(kFrame);
            tweens.Tick(world);
        }
    }
    Vec3 Scale() const { return box->transform.LocalScale(); }
};
}  // namespace

TEST_F(Tweens, ShakeAndPunchMoveTheScaleAndSettleExactlyOnTheStartScale) {
    const Vec3 start{2, 3, 4};
    // The punch reuses the box that the shake has moved, so the second pass also relies on the
    // first having restored the start scale.
    for (bool punch : {false, true}) {
        SCOPED_TRACE(punch ? "punch" : "shake");
        const TweenId id = punch ? tweens.PunchScale(box, {0.5f, 0.5f, 0}, 1.0f, 4, 1.0f, 1)
                                 : tweens.ShakeScale(box, 1.0f, {0.5f, 0.5f, 0.5f}, 10, 1);
        // Zero is the id returned when no tween was started, so going on would test nothing.
        ASSERT_NE(id, 0u);
        float biggest = 0;
        // 59 frames end at 59/60 s, one frame short of the duration, so the tween must still be
        // running after the loop.
        for (int i = 0; i < 59; ++i) {
            Frames(1);
            const Vec3 d = Scale() - start;
            biggest = std::max({biggest, std::abs(d.x), std::abs(d.y), std::abs(d.z)});
            // No axis may leave the start by more than its strength of 0.5; the small extra allows
            // for float rounding.
            ASSERT_LE(std::abs(d.x), 0.5f + 1e-4f);
            if (punch) {
                ASSERT_EQ(d.z, 0.0f) << "an axis without punch stays";
            }
        }
        EXPECT_GT(biggest, 0.2f) << "it visibly moved";
        EXPECT_TRUE(tweens.IsRunning(id));
        Frames(1);  // t = 1.0 s
        // Compared without a tolerance: the last frame has to leave the start value itself, not
        // the start plus a tiny rest of the swing.
        EXPECT_EQ(Scale(), start);
        EXPECT_FALSE(tweens.IsRunning(id));
    }
}

TEST_F(Tweens, PunchReachesItsAmountFirstAndElasticityZeroNeverSwingsBackPastTheStart) {
    tweens.PunchScale(box, {1, 0, 0}, 1.0f, 2, 0.0f, 1);
    // Both begin outside the expected range of 2 to 3, so the first sample replaces them.
    float lowest = 10, highest = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        lowest = std::min(lowest, Scale().x);
        highest = std::max(highest, Scale().x);
        // Index 14 is the 15th frame, 15/60 = 0.25 s. The x scale starts at 2 and the punch adds
        // 1, which makes the peak 3.
        if (i == 14) {
            EXPECT_NEAR(Scale().x, 3.0f, 1e-3) << "the peak of the first swing, a quarter in";
        }
    }
    EXPECT_NEAR(highest, 3.0f, 1e-3);
    EXPECT_GE(lowest, 2.0f);
}

TEST_F(Tweens, MoveReachesTheTargetExactlyAtTheDurationWithItsEasing) {
    for (Ease ease : {Ease::Linear, Ease::QuadOut}) {
        SCOPED_TRACE(ease == Ease::Linear ? "linear" : "quad out");
        // The first pass ends on the target, so the second needs the start put back or it would
        // have no distance to cover.
        box->transform.SetPosition({0, 0, 0});
        const Vec3 target{10.3f, -2.7f, 0.1f};
        tweens.MoveTo(box, target, 0.5f, ease);
        Frames(15);  // half way
        // At half time linear gives 10.3 * 0.5 = 5.15. Quad out gives 1 - (1 - 0.5)^2 = 0.75 of
        // the way, 10.3 * 0.75 = 7.725.
        EXPECT_NEAR(box->transform.Position().x, ease == Ease::Linear ? 5.15f : 7.725f, 1e-3);
        Frames(14);
        EXPECT_NE(box->transform.Position(), target) << "not there one frame early";
        Frames(1);
        EXPECT_EQ(box->transform.Position(), target);
        EXPECT_EQ(tweens.RunningCount(), 0);
    }
}

TEST_F(Tweens, AMoveInsideAParentEndsOnTheWorldTarget) {
    SceneObject* parent = world.CreateObject("parent");
    parent->transform.SetPosition({100, 0, 0});
    parent->transform.SetLocalScale({2, 2, 2});
    box->SetParent(parent, false);
    // The target is in world space. Under this parent it equals the local position ((5 - 100) / 2,
    // 5 / 2, 5 / 2) = (-47.5, 2.5, 2.5), so writing the target as a local position would miss it.
    tweens.MoveTo(box, {5, 5, 5}, 0.25f, Ease::Linear);
    Frames(15);
    const Vec3 p = box->transform.Position();
    EXPECT_NEAR(p.x, 5, 1e-4);
    EXPECT_NEAR(p.y, 5, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
}

TEST_F(Tweens, StopFreezesValuesWhereTheyAreForAllOrForOneObject) {
    SceneObject* other = world.CreateObject("other");
    tweens.MoveTo(box, {10, 0, 0}, 1.0f, Ease::Linear);
    tweens.MoveTo(other, {10, 0, 0}, 1.0f, Ease::Linear);
    // This one loops forever, so a scale at rest later can come from the stop but not from the
    // tween running out.
    tweens.ShakeScale(box, 1.0f, {1, 1, 1}, 10, kLoopForever);
    Frames(30);
    tweens.StopAll(box);
    const Vec3 frozenPos = box->transform.Position();
    const Vec3 frozenScale = Scale();
    Frames(10);
    EXPECT_EQ(box->transform.Position(), frozenPos);
    EXPECT_EQ(Scale(), frozenScale);
    // By now 40 of 60 frames have passed, so the other object should be near 10 * 40/60 = 6.7,
    // well past the 5 it had when the box was stopped.
    EXPECT_GT(other->transform.Position().x, 5.5f) << "the other object's move goes on";

    tweens.StopAll();
    const Vec3 otherFrozen = other->transform.Position();
    // 60 more frames go past the move's planned end; a move still alive would have reached x = 10.
    Frames(60);
    EXPECT_EQ(other->transform.Position(), otherFrozen);
    EXPECT_EQ(tweens.RunningCount(), 0);
}

TEST_F(Tweens, ALoopingShakeRunsUntilStoppedAndRestsOnTheStartAtEachLoop) {
    const TweenId id = tweens.ShakeScale(box, 0.5f, {0.3f, 0.3f, 0.3f}, 10, kLoopForever);
    for (int loop = 1; loop <= 4; ++loop) {
        // A loop of 0.5 s is 30 frames: 29 stop just short of the boundary, and the next frame
        // lands on it.
        Frames(29);
        EXPECT_NE(Scale(), Vec3(2, 3, 4));
        Frames(1);
        EXPECT_NEAR((Scale() - Vec3(2, 3, 4)).Magnitude(), 0.0f, 1e-3) << "loop " << loop;
    }
    EXPECT_TRUE(tweens.IsRunning(id));
}

TEST_F(Tweens, ATweenOnADestroyedObjectEndsQuietly) {
    const TweenId shake = tweens.ShakeScale(box, 1.0f, {1, 1, 1}, 10, kLoopForever);
    SceneObject* mover = world.CreateObject("mover");
    tweens.MoveTo(mover, {1, 1, 1}, 1.0f, Ease::Linear);
    Frames(5);
    world.Destroy(box);
    world.Destroy(mover);
    // Seven frames in all are about 0.12 s of the one-second move, so its end must come from the
    // destroy and not from its duration.
    Frames(2);  // the destroys run at the end of the first frame
    EXPECT_FALSE(tweens.IsRunning(shake));
    EXPECT_EQ(tweens.RunningCount(), 0);
}

TEST_F(Tweens, ANewScaleTweenStartsFromTheRestingScaleSoRepeatsNeverCreep) {
    for (int i = 0; i < 5; ++i) {
        tweens.PunchScale(box, {0.5f, 0.5f, 0.5f}, 1.0f, 3, 1.0f, 1);
        // If a new tween took the current scale as its start, the offset left here would become
        // part of the resting scale and add up over the five rounds.
        Frames(7);  // interrupted part way through the swing
        tweens.ShakeScale(box, 1.0f, {0.4f, 0.4f, 0.4f}, 10, 1);
        Frames(11);
    }
    // The last shake has already run 11 frames, so 60 more take it past its one second.
    Frames(60);
    EXPECT_EQ(Scale(), Vec3(2, 3, 4));
}

TEST_F(Tweens, TheSameCallsOnTheSameClockGiveTheSameValues) {
    auto run = [](std::vector<Vec3>& out) {
        // Each run has its own world and runner, so both start from the same clock and the same
        // runner state.
        World w;
        TweenRunner r;
        SceneObject* o = w.CreateObject("o");
        r.ShakeScale(o, 1.0f, {1, 1, 1}, 10, 1);
        for (int i = 0; i < 40; ++i) {
            w.Step(kFrame);
            r.Tick(w);
            out.push_back(o->transform.LocalScale());
        }
    };
    std::vector<Vec3> a, b;
    run(a);
    run(b);
    EXPECT_EQ(a, b);
}

TEST_F(Tweens, OnlyTheTickedWorldsObjectsMove) {
    World other;
    SceneObject* elsewhere = other.CreateObject("elsewhere");
    tweens.MoveTo(elsewhere, {1, 0, 0}, 0.1f, Ease::Linear);
    // 20 frames are about 0.33 s, over three times the duration. The tween still neither moves its
    // object nor ends, because Tick is given a different world.
    Frames(20);
    EXPECT_EQ(elsewhere->transform.Position(), Vec3(0, 0, 0));
    EXPECT_EQ(tweens.RunningCount(), 1);
}

TEST_F(Tweens, BadArgumentsStartNothing) {
    dltest::LogCapture log;
    EXPECT_EQ(tweens.ShakeScale(nullptr, 1.0f, {1, 1, 1}, 10, 1), 0u);
    EXPECT_EQ(tweens.PunchScale(box, {1, 1, 1}, std::nanf(""), 10, 1, 1), 0u);
    EXPECT_EQ(tweens.MoveTo(box, {1, 1, 1}, INFINITY, Ease::Linear), 0u);
    // One error each for the null object, the NaN duration and the infinite duration.
    EXPECT_EQ(log.Errors(), 3);
    EXPECT_EQ(tweens.ShakeScale(box, 0.0f, {1, 1, 1}, 10, 1), 0u);
    EXPECT_EQ(tweens.MoveTo(box, {1, 2, 3}, 0.0f, Ease::Linear), 0u);
    EXPECT_EQ(box->transform.Position(), Vec3(1, 2, 3)) << "a move of no duration is done at once";
    EXPECT_EQ(tweens.RunningCount(), 0);
    EXPECT_EQ(Scale(), Vec3(2, 3, 4));
}

TEST_F(Tweens, RunningTweensAllocateNothingFrameToFrame) {
    SceneObject* a = world.CreateObject("a");
    tweens.PunchScale(box, {0.15f, 0.15f, 0}, 1.5f, 10, 1.0f, kLoopForever);
    tweens.ShakeScale(a, 2.5f, {0.15f, 0.15f, 0.15f}, 10, kLoopForever);
    // The two scale tweens loop and this move lasts 100 s, so all three are still at work through
    // the 203 frames below.
    tweens.MoveTo(world.CreateObject("m"), {0, 100, 0}, 100.0f, Ease::QuadOut);
    // Let the first frames pass uncounted, so that any one-time setup is over before the measuring
    // starts.
    Frames(3);
    long allocations = 0;
    // 200 frames are about 3.3 s, long enough for both loops, 1.5 s and 2.5 s, to restart while
    // being counted.
    for (int i = 0; i < 200; ++i) {
        world.Step(kFrame);
        testsupport::AllocationCounter counter;  // the tweens' own work only
        tweens.Tick(world);
        allocations += counter.Count();
    }
    EXPECT_EQ(allocations, 0);
}
