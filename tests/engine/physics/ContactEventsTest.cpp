// Contact-begin and trigger-entry: a transform-driven car through trigger volumes
// and into solid boxes, fast movers that would skip past volumes between steps,
// hidden colliders, and delivery to a rigid body's object above its collider.
#include "PhysicsTestSupport.h"

using namespace dl;
using namespace dl::test;

namespace {
// Puts objects into small scenes, moves them by writing transforms or lets them fall, and reads
// the fixture's journal afterwards to see who was told about whom. An object shows up as a
// receiver only once Listen has given it a ContactJournal, so both partners are wired where both
// sides are checked. The handlers run during world.Step, which is why the counts come after
// stepping. Several tests step on while the overlap lasts, because an event marks its beginning
// and must not come again.
class ContactEvents : public PhysicsTest {};
}  // namespace

TEST_F(ContactEvents, DrivenCarGetsEachTriggerAndTheWallOnceOnBothSides) {
    // The ground spans z -10 to 50 with its top at y = 0, level with the car's underside. The car
    // therefore touches it for the whole drive, and that long contact must still be reported once.
    Listen(StaticBox("ground", {0, -0.5f, 20}, {10, 1, 60}));
    SceneObject* car = DrivenBox("car", {0, 0.5f, -3}, {1.8f, 1, 4});
    Listen(car);
    for (int i = 0; i < 5; ++i) Listen(TriggerSphere("coin" + std::to_string(i), {0, 0.5f, 5.0f + 5 * i}, 0.5f));
    world.Find("coin1")->GetComponent<ContactJournal>()->destroySelfOnTrigger = true;
    Listen(StaticBox("wall", {0, 1, 35}, {4, 2, 1}));

    // 15 units/s at 60 frames a second, physics at 50 Hz; the car stops 0.5 into the wall.
    Ref<SceneObject> coin1(world.Find("coin1"));
    // At 0.25 a frame from z = -3 the car reaches 33 after 144 frames. Its front is then at 35,
    // against a wall face at 34.5.
    while (car->transform.Position().z < 33) {
        car->transform.SetPosition(car->transform.Position() + Vec3{0, 0, 15.0f / 60});
        world.Step(1.0f / 60);
    }
    // Half a second standing in the wall gives a repeated begin the chance to show up in the
    // counts.
    for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);

    EXPECT_FALSE(coin1) << "the coin that destroyed itself on entry is gone";
    for (int i = 0; i < 5; ++i) {
        const std::string coin = "coin" + std::to_string(i);
        EXPECT_EQ(Count("car", coin, true), 1) << coin;
        EXPECT_EQ(Count(coin, "car", true), 1) << coin;
    }
    for (const char* solid : {"wall", "ground"}) {
        EXPECT_EQ(Count("car", solid, false), 1) << solid;
        EXPECT_EQ(Count(solid, "car", false), 1) << solid;
    }
    // Five coins, the wall and the ground make seven pairs, heard on both sides: 14 entries. An
    // extra event between other objects would pass the counts above but fail here.
    EXPECT_EQ(journal.size(), 14u) << "nothing but those pairs";

    for (const Received& r : journal) {
        if (r.receiver == "car" && r.other == "wall") {
            EXPECT_GE(r.pointCount, 1);
            EXPECT_LT(r.normal.z, -0.9f) << "from the wall toward the car";
            EXPECT_NEAR(r.point.z, 34.5f, 0.3f) << "at the wall's face";
            // The velocity is the receiver's minus the other's: 15 - 0 for the car here, 0 - 15
            // for the wall below.
            EXPECT_NEAR(r.relativeVelocity.z, 15, 0.5f);
        }
        if (r.receiver == "wall" && r.other == "car") {
            EXPECT_GT(r.normal.z, 0.9f) << "from the car toward the wall";
            EXPECT_NEAR(r.relativeVelocity.z, -15, 0.5f);
        }
    }
}

TEST_F(ContactEvents, FastMoverMeetsWhatItCrossesBetweenStepsButNotWhereItJumps) {
    // 2 units a step: no pose of the 0.2 box overlaps the volume or the thin wall.
    SceneObject* mover = DrivenBox("mover", {0, 0, 0}, {0.2f, 0.2f, 0.2f});
    Listen(mover);
    Listen(TriggerSphere("volume", {0, 0, 5}, 0.5f));
    Listen(StaticBox("thin", {0, 0, 9}, {2, 2, 0.2f}));
    Listen(TriggerSphere("skipped", {0, 0, 25}, 0.5f));
    for (int i = 1; i <= 6; ++i) {
        // The box reaches 0.1 either side of z = 2, 4, ... 12. It passes the volume (4.5 to 5.5)
        // between the poses 4 and 6, and the wall (8.9 to 9.1) between 8 and 10.
        mover->transform.SetPosition({0, 0, 2.0f * i});
        world.Step(1.0f / 50);
    }
    EXPECT_EQ(Count("mover", "volume", true), 1);
    EXPECT_EQ(Count("volume", "mover", true), 1);
    EXPECT_EQ(Count("mover", "thin", false), 1);
    EXPECT_EQ(Count("thin", "mover", false), 1);

    // Put 20 units further in one step: placed, not driven through the volume at 25.
    mover->transform.SetPosition({0, 0, 32});
    world.Step(1.0f / 50);
    world.Step(1.0f / 50);
    EXPECT_EQ(Count("mover", "skipped", true), 0);
    EXPECT_NEAR(mover->GetComponent<Rigidbody>()->Velocity().z, 0, 1e-4f) << "a jump is no motion";
}

TEST_F(ContactEvents, HiddenColliderLeavesTheSimulationAndReturnsWhenShown) {
    SceneObject* car = DrivenBox("car", {0, 0, 0}, {1, 1, 1});
    Listen(car);
    SceneObject* wall = StaticBox("wall", {0, 0, 3}, {2, 2, 1});
    wall->SetActive(false);
    // The wall's near face is at 2.5 and the car's front 0.5 ahead of its centre, so they overlap
    // from the seventh step on (2.1 + 0.5 = 2.6).
    for (int i = 1; i <= 10; ++i) {
        car->transform.SetPosition({0, 0, 0.3f * i});  // ends inside the hidden wall
        world.Step(1.0f / 50);
    }
    EXPECT_EQ(Count("car", "wall", false), 0);
    wall->SetActive(true);
    world.Step(1.0f / 50);
    // A second step with the same overlap would expose a begin that is sent twice.
    world.Step(1.0f / 50);
    EXPECT_EQ(Count("car", "wall", false), 1) << "shown while overlapping: it begins once";
}

TEST_F(ContactEvents, ColliderBelowItsBodyReportsToBothObjectsAndBothPartners) {
    Listen(StaticBox("ground", {0, -0.5f, 0}, {10, 1, 10}));
    SceneObject* crate = world.CreateObject("crate");
    crate->transform.SetPosition({0, 2, 0});
    // The crate has a body but no collider, and its child the reverse, so the two roles can be
    // told apart in the journal.
    crate->AddComponent<Rigidbody>();
    Listen(crate);
    SceneObject* side = world.CreateObject("side", crate);
    side->transform.SetLocalPosition({0, -0.25f, 0});
    side->AddComponent<BoxCollider>()->SetSize({1, 0.5f, 1});
    Listen(side);
    StepFor(2);

    ASSERT_EQ(Count("side", "ground", false), 1);
    ASSERT_EQ(Count("crate", "ground", false), 1) << "the body's object hears its child's collider";
    EXPECT_EQ(Count("ground", "side", false), 1) << "the other side names the collider's object";
    for (const Received& r : journal) {
        if (r.receiver == "crate") {
            EXPECT_EQ(r.thisColliderObject, "side");
        }
    }
    // The child's centre is 0.25 below the crate and its box reaches 0.25 further down, which
    // leaves the crate at 0.5 when the box rests on y = 0.
    EXPECT_NEAR(crate->transform.Position().y, 0.5f, 0.05f) << "the child's box rests on the ground";
}

TEST_F(ContactEvents, HandlerMayDestroyTheOtherObjectBeforeItHearsTheEvent) {
    // Each side destroys the other on entry, so whichever hears first, the second
    // hears an event whose partner is already queued for destruction.
    class Collector : public Component {
    public:
        // The destroy has to be deferred: the partner still gets its own call afterwards, and its
        // journal reads the name of the object destroyed here.
        void OnTriggerEntry(const TriggerContact& t) override { GetWorld().Destroy(t.other); }
    };
    Ref<SceneObject> mover(DrivenBox("mover", {0, 0, 0}, {1, 1, 1}));
    Ref<SceneObject> volume(TriggerSphere("volume", {0, 0, 0.8f}, 0.5f));
    for (SceneObject* o : {mover.Get(), volume.Get()}) {
        o->AddComponent<Collector>();
        Listen(o);
    }
    // Taken while both objects are in the simulation, so that the drop of exactly two below shows
    // that both left it.
    const int objectsBefore = physics.CollisionObjectCount();
    world.Step(1.0f / 50);
    EXPECT_FALSE(mover);
    EXPECT_FALSE(volume);
    EXPECT_EQ(Count("volume", "mover", true), 1);
    EXPECT_EQ(Count("mover", "volume", true), 1);
    EXPECT_EQ(physics.CollisionObjectCount(), objectsBefore - 2);
    world.Step(1.0f / 50);
    EXPECT_EQ(journal.size(), 2u);
}
