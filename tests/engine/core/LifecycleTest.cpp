// The component lifecycle as documented in Component.h, checked with a component
// that records every call in one shared journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace dl;

namespace {
// One list for every recorder, so the order between components shows as well as the order within
// one. It belongs to the file and outlives each test's world.
std::vector<std::string> journal;

// Each entry is the id, a dot and the hook's name, with the id read at the time of the call. Wake
// and OnEnabled on an active object run inside AddComponent, so they are written as "r" even when
// the test assigns another id right afterwards.
class Recorder : public Component {
public:
    std::string id = "r";
    void Wake() override { journal.push_back(id + ".Wake"); }
    void OnEnabled() override { journal.push_back(id + ".OnEnabled"); }
    void Start() override { journal.push_back(id + ".Start"); }
    void PhysicsStep() override { journal.push_back(id + ".PhysicsStep"); }
    void FrameStep() override { journal.push_back(id + ".FrameStep"); }
    void AfterFrameStep() override { journal.push_back(id + ".AfterFrameStep"); }
    void GuiPass() override { journal.push_back(id + ".GuiPass"); }
    void OnDisabled() override { journal.push_back(id + ".OnDisabled"); }
    void OnDestroyed() override { journal.push_back(id + ".OnDestroyed"); }
    void OnApplicationPause(bool p) override { journal.push_back(id + (p ? ".Pause" : ".Resume")); }
};

// Sets its id in the constructor, so that the Wake made inside AddComponent is already written as
// "late.Wake".
struct LateRecorder : Recorder {
    LateRecorder() { id = "late"; }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    World world;
    // Hands over the calls since the last Take and leaves the journal empty, so each expectation
    // covers just the actions between two Takes.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};
using V = std::vector<std::string>;
}  // namespace

TEST_F(LifecycleTest, OneFrameRunsTheHooksInOrder) {
    world.SetFixedDeltaTime(0.02f);
    SceneObject* o = world.CreateObject("o");
    o->AddComponent<Recorder>();
    // No step has run yet: both calls come from AddComponent itself.
    EXPECT_EQ(Take(), (V{"r.Wake", "r.OnEnabled"}));
    // Physics steps run before Start on the first frame, and not for an unstarted component.
    world.Step(0.02f);
    EXPECT_EQ(Take(), (V{"r.Start", "r.FrameStep", "r.AfterFrameStep"}));
    world.Step(0.02f);
    // The second frame brings one fixed step of 0.02 and the component has started by now, so one
    // PhysicsStep comes ahead of FrameStep.
    EXPECT_EQ(Take(), (V{"r.PhysicsStep", "r.FrameStep", "r.AfterFrameStep"}));
    // The GUI pass is a call of its own; the two Steps above recorded no GuiPass.
    world.RunGuiPass();
    EXPECT_EQ(Take(), (V{"r.GuiPass"}));
    world.ApplicationPause(true);
    world.ApplicationPause(false);
    EXPECT_EQ(Take(), (V{"r.Pause", "r.Resume"}));
}

TEST_F(LifecycleTest, HiddenObjectWakesOnFirstActivation) {
    SceneObject* parent = world.CreateObject("parent");
    parent->SetActive(false);
    SceneObject* child = world.CreateObject("child", parent);
    // The child's own flag is on, but its parent is hidden, so AddComponent does not wake the
    // component.
    child->AddComponent<Recorder>();
    world.Step(0.016f);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    // Showing the parent wakes the child's component within this call; Start still waits for the
    // next Step.
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"r.Wake", "r.OnEnabled"}));
    world.Step(0.016f);
    EXPECT_EQ(Take(), (V{"r.Start", "r.FrameStep", "r.AfterFrameStep"}));
    parent->SetActive(false);
    EXPECT_EQ(Take(), (V{"r.OnDisabled"}));
    world.Step(0.016f);
    EXPECT_TRUE(Take().empty());
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"r.OnEnabled"}));  // woken and started only once
}

TEST_F(LifecycleTest, DisabledComponentWakesButStartsOnlyWhenEnabled) {
    SceneObject* o = world.CreateObject("o");
    world.SetFixedDeltaTime(1.0f);  // no physics steps in these frames
    auto* r = o->AddComponent<Recorder>();
    // Drops the Wake and OnEnabled made by AddComponent, so the next check sees the disabling
    // alone.
    Take();
    r->SetEnabled(false);
    EXPECT_EQ(Take(), (V{"r.OnDisabled"}));
    world.Step(0.016f);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    world.Step(0.016f);
    // OnEnabled comes from SetEnabled and the rest from the Step after it. Start was held back
    // through the earlier Step because the component was disabled then.
    EXPECT_EQ(Take(), (V{"r.OnEnabled", "r.Start", "r.FrameStep", "r.AfterFrameStep"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    world.SetFixedDeltaTime(1.0f);
    SceneObject* parent = world.CreateObject("parent");
    SceneObject* child = world.CreateObject("child", parent);
    auto* pr = parent->AddComponent<Recorder>();
    pr->id = "p";
    auto* cr = child->AddComponent<Recorder>();
    cr->id = "c";
    world.Step(0.016f);
    // Also drops the first Wake and OnEnabled calls, which were written as "r" before the ids were
    // set.
    Take();
    // Taken while the targets live; they turn false once those are destroyed. The raw pointers
    // parent, child and cr give no such sign and must not be followed after the Step below.
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> recorderRef(cr);

    world.Destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
    EXPECT_EQ(world.Find("parent"), nullptr) << "but no longer found";
    world.Step(0.016f);
    // Frame steps skip objects waiting to be destroyed; then disable and destroy.
    EXPECT_EQ(Take(), (V{"p.OnDisabled", "c.OnDisabled", "p.OnDestroyed", "c.OnDestroyed"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
}

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsNextFrame) {
    world.SetFixedDeltaTime(1.0f);
    struct Spawner : Component {
        bool done = false;
        void FrameStep() override {
            // FrameStep runs again in the second frame; without this guard another LateRecorder
            // would wake there and spoil the second list.
            if (done) return;
            done = true;
            Object().AddComponent<LateRecorder>();  // wakes inside AddComponent
        }
    };
    SceneObject* o = world.CreateObject("o");
    o->AddComponent<Spawner>();
    world.Step(0.016f);
    // The new component misses even the AfterFrameStep of the frame it was added in, since it has
    // not started.
    EXPECT_EQ(Take(), (V{"late.Wake", "late.OnEnabled"}));
    world.Step(0.016f);
    EXPECT_EQ(Take(), (V{"late.Start", "late.FrameStep", "late.AfterFrameStep"}));
}

TEST_F(LifecycleTest, AFrozenWorldStepsOnlyTheSubtreeKeptRunningAndItsClockStands) {
    world.SetFixedDeltaTime(0.02f);
    struct Waiter : Component {
        int done = 0;
        Sequence Wait() {
            // Longer than one frame of 0.02, so the wait needs two running frames: 0.02 is too
            // early, 0.04 is enough.
            co_await WaitSeconds(0.03f);
            ++done;
        }
    };
    SceneObject* game = world.CreateObject("game");
    game->AddComponent<Recorder>()->id = "game";
    auto* waiter = game->AddComponent<Waiter>();
    SceneObject* canvas = world.CreateObject("canvas");
    SceneObject* button = world.CreateObject("button", canvas);
    button->AddComponent<Recorder>()->id = "ui";
    // Starts both recorders before the freeze, so the button has no Start left to run while
    // frozen.
    world.Step(0.02f);
    waiter->StartSequence(waiter->Wait());
    Take();

    world.Freeze(*canvas);
    const double before = world.Time();
    SceneObject* late = world.CreateObject("late");
    late->AddComponent<LateRecorder>();
    EXPECT_EQ(Take(), (V{"late.Wake", "late.OnEnabled"})) << "waking does not wait";
    // Ten frames make 0.2 seconds, far past the waiter's 0.03, so a clock that kept running would
    // show in done.
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_EQ(world.Time(), before) << "the clock stands";
    EXPECT_EQ(world.DeltaTime(), 0.02f) << "the screens still see the frame time";
    EXPECT_EQ(waiter->done, 0) << "timed sequences wait";
    V frozen = Take();
    EXPECT_EQ(std::count(frozen.begin(), frozen.end(), "ui.FrameStep"), 10);
    EXPECT_EQ(std::count(frozen.begin(), frozen.end(), "ui.AfterFrameStep"), 10);
    // Searching backwards from index 0 can match only at the very start, which makes this a prefix
    // test.
    for (const std::string& call : frozen) EXPECT_EQ(call.rfind("ui.", 0), 0u) << call << " ran while frozen";

    world.Unfreeze();
    world.Step(0.02f);
    V thawed = Take();
    EXPECT_NE(std::find(thawed.begin(), thawed.end(), "game.PhysicsStep"), thawed.end());
    EXPECT_NE(std::find(thawed.begin(), thawed.end(), "late.Start"), thawed.end()) << "held-back starts run";
    world.Step(0.02f);
    EXPECT_EQ(waiter->done, 1) << "the wait goes on from where it stood";

    // A freeze whose kept subtree is gone ends by itself.
    world.Freeze(*canvas);
    // Destroying is deferred, so the canvas goes at the end of the first Step; the second gives
    // the world a frame without it.
    world.Destroy(canvas);
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_FALSE(world.Frozen());
}

// Removals one frame at a time leave holes in the world's table of components that
// are closed up only now and then: whatever the table holds in between, a pause
// reaches every live component once, in the order they were added, and no removed one.
TEST_F(LifecycleTest, PausesReachEveryLiveComponentInOrderAfterRemovalsOneAtATime) {
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 40; ++i) {
        SceneObject* o = world.CreateObject("o" + std::to_string(i));
        o->AddComponent<Recorder>()->id = std::to_string(i);
        objects.push_back(o);
    }
    world.Step(0.02f);
    V expected;
    for (int i = 0; i < 40; ++i) {
        // Removes 0, 3, 6 up to 39, which is 14 of the 40. The vector keeps their dead pointers,
        // so those places must not be used again; index 1, used below, is still live.
        if (i % 3 == 0) {
            world.Destroy(objects[i]);
            world.Step(0.02f);  // one removal a frame, flushed at its end
        } else {
            expected.push_back(std::to_string(i) + ".Pause");
        }
    }
    // A lone component removed from an object that stays.
    world.Destroy(objects[1]->GetComponent<Recorder>());
    world.Step(0.02f);
    std::erase(expected, "1.Pause");
    // Clears away the start, step, disable and destroy calls so far; the 25 pauses expected must
    // stand alone.
    journal.clear();
    world.ApplicationPause(true);
    EXPECT_EQ(Take(), expected);
}
