// Static colliders and triggers are placed again in the simulation only when their
// object, or one above it, moved since the last step: many resting colliders cost
// nothing a step, and those that moved are found where they now are.
#include <functional>
#include <vector>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace dl::test {
namespace {

// Sets up a world of resting colliders, changes a few objects, and reads from the physics counters
// how many colliders the last step examined and placed; rays then confirm where the shapes ended
// up. The counters speak of the latest step only, so each change is followed by a step before they
// are read. SetUp steps the world once everything is built, so the tests start from colliders
// already at rest.
class ColliderPlacement : public PhysicsTest {
public:  // the cases of a table reach in through a reference to the fixture
    void SetUp() override {
        PhysicsTest::SetUp();
        // These stand at z = 30, out of the way of the rays, and only raise the number of resting
        // colliders: any that were examined needlessly would show in the counts.
        for (int i = 0; i < 40; ++i) StaticBox("wall", {2.0f * i, 0, 30}, {1, 1, 1});
        lone = StaticBox("lone", {0, 0, 0}, {1, 1, 1});
        holder = world.CreateObject("holder");
        holder->transform.SetPosition({0, 0, 10});
        // The position is in world space although the box gets a parent: it sits at z = 10 with
        // its holder, not at 20.
        StaticBox("left", {-1, 0, 10}, {1, 1, 1}, holder);
        StaticBox("right", {1, 0, 10}, {1, 1, 1}, holder);
        coin = TriggerSphere("coin", {5, 0, 0}, 0.5f);
        StepFor(0.1f);
    }
    void Step() { world.Step(1.0f / 50); }

    SceneObject* lone = nullptr;
    SceneObject* holder = nullptr;
    SceneObject* coin = nullptr;
};

TEST_F(ColliderPlacement, OnlyWhatMovedIsPlacedAgain) {
    EXPECT_EQ(physics.CollidersExaminedLastStep(), 0) << "resting colliders are not looked at";

    // The rows run in order on one world and build on each other: "the same place written again"
    // counts 0 only because the second row already left lone at z = 3. Moving holder counts 2, its
    // two child boxes, as it has no collider itself.
    struct Case {
        const char* name;
        std::function<void(ColliderPlacement&)> change;
        int examined, placed;
    };
    const std::vector<Case> cases = {
        {"nothing", [](ColliderPlacement&) {}, 0, 0},
        {"one object moved", [](ColliderPlacement& t) { t.lone->transform.SetPosition({0, 0, 3}); }, 1, 1},
        {"a parent moved", [](ColliderPlacement& t) { t.holder->transform.SetPosition({0, 2, 10}); }, 2, 2},
        {"the same place written again", [](ColliderPlacement& t) { t.lone->transform.SetPosition({0, 0, 3}); }, 0, 0},
        {"a centred sphere turned in place", [](ColliderPlacement& t) { t.coin->transform.SetEulerAngles({0, 90, 0}); }, 0, 0},
        {"turned back by its own rotation", [](ColliderPlacement& t) { t.lone->transform.Rotate({0, 45, 0}); }, 1, 1},
    };
    for (const Case& c : cases) {
        c.change(*this);
        Step();
        EXPECT_EQ(physics.CollidersExaminedLastStep(), c.examined) << c.name;
        EXPECT_EQ(physics.CollidersPlacedLastStep(), c.placed) << c.name;
        // A change must be used up by the step that handles it, or it would be paid for in every
        // later one.
        Step();
        EXPECT_EQ(physics.CollidersExaminedLastStep(), 0) << c.name << ", a step later";
    }

    auto hit = physics.Raycast({0, 20, 3}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, lone);
    auto left = physics.Raycast({-1, 20, 10}, {0, -1, 0}, 100);
    ASSERT_TRUE(left);
    // Holder rose to y = 2 and the box reaches 0.5 above its centre, hence 2.5.
    EXPECT_NEAR(left->point.y, 2.5f, 1e-4f) << "the child rose with its parent";
    EXPECT_FALSE(physics.Raycast({0, 20, 0}, {0, -1, 0}, 100)) << "nothing left where the lone box was";
}

TEST_F(ColliderPlacement, ATurningSphereStaysAndOneMovedBeforeItsFirstStepIsWhereItWent) {
    for (int i = 0; i < 3; ++i) {
        coin->transform.Rotate({0, 30, 0});
        Step();
        EXPECT_EQ(physics.CollidersPlacedLastStep(), 0);
    }
    SceneObject* late = TriggerSphere("late", {3, 0, 0}, 0.5f);
    // Had the place of creation been kept, the ray at x = 3 below would still find it.
    late->transform.SetPosition({0, 0, 0});  // to the origin before any step placed it
    Step();
    auto hit = physics.Raycast({0, 20, 0}, {0, -1, 0}, 100, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, late);
    EXPECT_FALSE(physics.Raycast({3, 20, 0}, {0, -1, 0}, 100, true));
}

TEST_F(ColliderPlacement, ScaledOrReparentedCollidersAreBuiltAgain) {
    // The height of 1 becomes 4 around an unmoved centre, so the top is at y = 2.
    holder->transform.SetLocalScale({1, 4, 1});
    Step();
    auto tall = physics.Raycast({1, 20, 10}, {0, -1, 0}, 100);
    ASSERT_TRUE(tall);
    EXPECT_NEAR(tall->point.y, 2.0f, 1e-3f);

    // With true the box keeps its world place, z = 0, which is 10 behind the holder. When the
    // holder goes to x = 20 the box lands at {20, 0, 0}, where the ray looks for it.
    lone->SetParent(holder, true);
    holder->transform.SetPosition({20, 0, 10});
    Step();
    auto moved = physics.Raycast({20, 20, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->object, lone) << "a collider under a new parent follows that parent";
}

}  // namespace
}  // namespace dl::test
