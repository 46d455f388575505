// Timed sequences: waits in world time, nesting, and ending with their object.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

using namespace dl;

namespace {
// Records each stage of a sequence with the frame it ran in, so a wait that ends a frame early or
// late shows as a wrong number.
class Stepper : public Component {
public:
    std::vector<std::pair<int, long long>> marks;  // (step, frame)
    Sequence Steps() {
        marks.emplace_back(1, GetWorld().FrameCount());
        co_await WaitSeconds(0.2f);
        marks.emplace_back(2, GetWorld().FrameCount());
        // Resumes in the same frame in which the inner sequence ends, so marks 3 and 4 share frame
        // 7.
        co_await Inner();
        marks.emplace_back(4, GetWorld().FrameCount());
        co_await WaitFrame();
        marks.emplace_back(5, GetWorld().FrameCount());
    }
    Sequence Inner() {
        co_await WaitSeconds(0.1f);
        marks.emplace_back(3, GetWorld().FrameCount());
    }
};
}  // namespace

TEST(Sequence, WaitsInWorldTimeAndRunsInnerSequencesToTheirEnd) {
    World world;
    SceneObject* o = world.CreateObject("o");
    auto* s = o->AddComponent<Stepper>();
    world.Step(0.05f);  // frame 1
    s->StartSequence(s->Steps());
    ASSERT_EQ(s->marks.size(), 1u) << "runs at once up to its first wait";
    // Runs frames 2 to 13, well past the last mark in frame 8, so the sequence must have ended by
    // the count below.
    for (int i = 0; i < 12; ++i) world.Step(0.05f);
    // 0.2 s from frame 1 (t=0.05) is t=0.25: frame 5. 0.1 s later: frame 7. Next frame: 8.
    std::vector<std::pair<int, long long>> expected{{1, 1}, {2, 5}, {3, 7}, {4, 7}, {5, 8}};
    EXPECT_EQ(s->marks, expected);
    EXPECT_EQ(s->RunningSequenceCount(), 0);
}

TEST(Sequence, HidingOrDestroyingTheObjectEndsIt) {
    World world;
    SceneObject* o = world.CreateObject("o");
    auto* s = o->AddComponent<Stepper>();
    s->StartSequence(s->Steps());
    o->SetActive(false);
    // These ten frames make 0.5 s, more than the 0.2 s wait, so a sequence that survived hiding
    // would have added a second mark.
    for (int i = 0; i < 10; ++i) world.Step(0.05f);
    o->SetActive(true);
    for (int i = 0; i < 10; ++i) world.Step(0.05f);
    EXPECT_EQ(s->marks.size(), 1u) << "hidden: ended, and not resumed when shown again";

    s->StartSequence(s->Steps());
    EXPECT_EQ(s->RunningSequenceCount(), 1);
    // The restarted sequence is still in its first wait here, so the object goes away with a
    // sequence pending.
    world.Destroy(o);
    world.Step(0.05f);
    EXPECT_EQ(world.Find("o"), nullptr);
}

TEST(Sequence, ASequenceThatHidesItsOwnObjectIsSafe) {
    World world;
    struct SelfHider : Component {
        int after = 0;
        Sequence Run() {
            co_await WaitSeconds(0.1f);
            // Ends the sequence while its own code is running, so its state has to stay valid
            // until the next co_await. The second increment is never reached.
            Object().SetActive(false);
            ++after;  // the running step finishes; nothing later runs
            co_await WaitSeconds(0.1f);
            ++after;
        }
    };
    SceneObject* o = world.CreateObject("o");
    auto* h = o->AddComponent<SelfHider>();
    h->StartSequence(h->Run());
    for (int i = 0; i < 10; ++i) world.Step(0.05f);
    EXPECT_EQ(h->after, 1);
    EXPECT_EQ(h->RunningSequenceCount(), 0);
}

TEST(Sequence, StartingOnAHiddenObjectDoesNothing) {
    World world;
    SceneObject* o = world.CreateObject("o");
    auto* s = o->AddComponent<Stepper>();
    o->SetActive(false);
    // Calling Steps() only creates the sequence; its body first runs inside StartSequence. On a
    // hidden object it never does, so even mark 1 is absent.
    s->StartSequence(s->Steps());
    EXPECT_TRUE(s->marks.empty());
}
