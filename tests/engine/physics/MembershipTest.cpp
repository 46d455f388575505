// Entering and leaving the simulation: components added and removed at run time (the
// crate and the wrecked wheel), destroyed objects, the physics going before the
// World, templates building physics components, and values refused with a message.
#include "PhysicsTestSupport.h"

#include "engine/core/Template.h"
#include "engine/physics/MeshCollider.h"

using namespace dl;
using namespace dl::test;

namespace {
// Changes what takes part in the simulation while it runs and checks the result from outside:
// through InSimulation and AttachedRigidbody, the number of collision objects, rays and the
// journal. A collider without a body counts as one collision object of its own; under a body it
// becomes part of that body's shape and adds none. The counts are therefore compared with a number
// taken before the change. Destroyed objects are flushed, and changed parents stepped, before the
// count is read again.
class Membership : public PhysicsTest {};
}  // namespace

TEST_F(Membership, CrateThatDropsItsBodyAndColliderOnContactIsNeverTouchedAgain) {
    StaticBox("ground", {0, -0.5f, 0}, {10, 1, 40});
    SceneObject* crate = FreeBox("crate", {0, 0.5f, 5}, {1, 1, 1});
    // Listen returns the journal component, so the reaction can be switched on before the first
    // step delivers the contact.
    Listen(crate)->removePhysicsOnContact = true;
    StepFor(0.5f);  // settles on the ground: that contact already removed its physics
    // The rest of the test means something only if the contact really happened; without it the
    // crate would still have its physics.
    ASSERT_EQ(Count("crate", "ground", false), 1);
    EXPECT_EQ(crate->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(crate->GetComponent<BoxCollider>(), nullptr);
    const int objects = physics.CollisionObjectCount();
    EXPECT_EQ(objects, 1) << "only the ground is left";

    SceneObject* car = DrivenBox("car", {0, 0.5f, 0}, {1, 1, 2});
    Listen(car);
    const Vec3 restedAt = crate->transform.Position();
    // The car's front, 1 ahead of its centre, reaches the crate's face at 4.5 on step 14, and the
    // car ends at z = 10, well past it. A collider left behind would be met on the way.
    for (int i = 1; i <= 40; ++i) {
        car->transform.SetPosition({0, 0.5f, 0.25f * i});  // straight through where the crate stands
        world.Step(1.0f / 50);
    }
    EXPECT_EQ(Count("crate", "car", false), 0);
    EXPECT_EQ(Count("car", "crate", false), 0);
    // With its body gone nothing in the simulation may write the crate's transform any more, even
    // as the car passes through it.
    EXPECT_EQ(crate->transform.Position(), restedAt);
}

TEST_F(Membership, BodyAndBoxAddedAtRunTimeFallAndLandInEitherOrder) {
    Listen(StaticBox("ground", {0, -0.5f, 0}, {20, 1, 20}));
    const int ground = physics.CollisionObjectCount();
    for (bool bodyFirst : {true, false}) {
        SCOPED_TRACE(bodyFirst ? "rigid body first" : "box collider first");
        // Both passes name their object "wheel", so entries kept from the first pass would be
        // counted again in the second.
        journal.clear();
        SceneObject* wheel = world.CreateObject("wheel");
        wheel->transform.SetPosition({0, 3, 0});
        Listen(wheel);
        Rigidbody* rb = nullptr;
        BoxCollider* box = nullptr;
        if (bodyFirst) {
            rb = wheel->AddComponent<Rigidbody>();
            box = wheel->AddComponent<BoxCollider>();
        } else {
            box = wheel->AddComponent<BoxCollider>();
            // This step lets the lone box enter as a static collider, so the body added next has
            // to take over one that is already in the simulation.
            world.Step(1.0f / 50);
            EXPECT_EQ(box->AttachedRigidbody(), nullptr) << "static until a body arrives";
            rb = wheel->AddComponent<Rigidbody>();
        }
        rb->SetMass(10);
        rb->SetContinuousCollision(true);
        rb->AddForce({-1, 0, 0});
        EXPECT_EQ(box->AttachedRigidbody(), rb);
        // The count grows by one in either order. In the second pass the static object for the box
        // must have been replaced, not kept beside the body.
        EXPECT_EQ(physics.CollisionObjectCount(), ground + 1) << "one body holding the box";
        // The wheel falls 2.5 before it lands, about 0.7 s at ordinary gravity, so two seconds
        // leave time to settle.
        StepFor(2);
        EXPECT_NEAR(wheel->transform.Position().y, 0.5f, 0.05f);
        EXPECT_EQ(Count("wheel", "ground", false), 1);
        EXPECT_EQ(Count("ground", "wheel", false), 1);
        world.Destroy(wheel);
        // Destroy only queues the wheel; without the flush the count below would still include it.
        world.FlushDestroys();
        EXPECT_EQ(physics.CollisionObjectCount(), ground) << "a destroyed object leaves nothing behind";
    }
}

TEST_F(Membership, ReparentedColliderMovesToTheBodyItNowSitsUnder) {
    SceneObject* body = FreeBox("body", {0, 5, 0}, {1, 1, 1});
    // Without gravity the body stays where it is, so only the change of parent can alter anything
    // here.
    body->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* bumper = StaticBox("bumper", {0, 5, 1}, {1, 1, 1})->GetComponent<BoxCollider>();
    // Two objects now, the free body and the static bumper. Under the body the bumper adds none of
    // its own, so the count goes to one and back to two.
    const int objects = physics.CollisionObjectCount();
    bumper->Object().SetParent(body);
    world.Step(1.0f / 50);
    EXPECT_EQ(bumper->AttachedRigidbody(), body->GetComponent<Rigidbody>());
    EXPECT_EQ(physics.CollisionObjectCount(), objects - 1) << "part of the body's shape now";
    bumper->Object().SetParent(nullptr);
    world.Step(1.0f / 50);
    EXPECT_EQ(bumper->AttachedRigidbody(), nullptr);
    EXPECT_EQ(physics.CollisionObjectCount(), objects);
}

// Uses no fixture, since PhysicsTest holds its PhysicsWorld by value and could not drop it and
// install another in the middle of a test.
TEST(PhysicsLifetime, PhysicsGoingFirstLeavesComponentsOutAndANewOneTakesThemIn) {
    World world;
    auto physics = std::make_unique<PhysicsWorld>(world);
    EXPECT_EQ(PhysicsWorld::Of(world), physics.get());
    SceneObject* box = world.CreateObject("box");
    box->transform.SetPosition({0, 5, 0});
    auto* rb = box->AddComponent<Rigidbody>();
    auto* col = box->AddComponent<BoxCollider>();
    ASSERT_TRUE(rb->InSimulation());

    physics.reset();
    EXPECT_EQ(world.Physics(), nullptr);
    EXPECT_FALSE(rb->InSimulation());
    EXPECT_FALSE(col->InSimulation());
    // A step without physics must still run and must leave the falling body where it was.
    world.Step(1.0f / 50);
    EXPECT_EQ(box->transform.Position().y, 5);

    // Installed again over components already active, it takes them in.
    physics = std::make_unique<PhysicsWorld>(world);
    EXPECT_TRUE(rb->InSimulation());
    EXPECT_EQ(col->AttachedRigidbody(), rb);
    // Half a second of falling is about 1.2 at ordinary gravity, from 5 to roughly 3.8. The limit
    // of 4.5 leaves room for the integration and still proves that the body moves.
    for (int i = 0; i < 25; ++i) world.Step(1.0f / 50);
    EXPECT_LT(box->transform.Position().y, 4.5f);
    physics.reset();
}  // the World then destroys its objects with no physics to tell

TEST_F(Membership, TemplatesBuildPhysicsComponentsAndBadValuesAreReported) {
    RegisterPhysicsComponents();
    // Listens from before the parse, so errors from parsing and from building the components are
    // both collected.
    ErrorLines errors;
    std::string problem;
    auto tmpl = TemplateLibrary::Parse("Cone", R"({
        "name": "Cone",
        "components": [
          { "type": "Rigidbody", "fields": { "mass": 2.5, "drag": 0.5, "freezeRotationY": true, "useGravity": false } },
          { "type": "MeshCollider", "fields": { "points": [[-0.5,0,-0.5],[0.5,0,-0.5],[0,0,0.5],[0,1.5,0]] } }
        ],
        "children": [
          { "name": "Bad", "components": [ { "type": "BoxCollider", "fields": { "size": [-1, 1, 1] } } ] },
          { "name": "Heavy", "components": [ { "type": "Rigidbody", "fields": { "mass": -3 } } ] }
        ]
    })", "cone.json", problem);
    ASSERT_TRUE(tmpl) << problem;
    world.Templates().Add(std::move(tmpl));
    SceneObject* cone = world.Instantiate("Cone", {0, 2, 0}, Quat{});
    ASSERT_NE(cone, nullptr);

    auto* rb = cone->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->Mass(), 2.5f);
    EXPECT_FLOAT_EQ(rb->Drag(), 0.5f);
    // Equality, not a bit test: the one field in the template must set this flag and no other.
    EXPECT_EQ(rb->Constraints(), freeze::kRotationY);
    EXPECT_EQ(cone->GetComponent<MeshCollider>()->AttachedRigidbody(), rb);
    auto hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, cone);
    // The cone stands at y = 2 and its highest point is 1.5 above its origin, hence 3.5. The ray
    // runs straight down the line x = z = 0 on which that point lies.
    EXPECT_NEAR(hit->point.y, 3.5f, 0.05f) << "the hull's apex";

    // A bad size in a template leaves the collider on its object but out of the simulation, while
    // a bad mass is dropped and the body keeps the default of 1.
    EXPECT_FALSE(cone->FindChild("Bad")->GetComponent<BoxCollider>()->InSimulation());
    EXPECT_TRUE(errors.Any("BoxCollider on \"Bad\": the size must be finite"));
    EXPECT_TRUE(errors.Any("on \"Heavy\": the mass must be a positive number"));
    EXPECT_FLOAT_EQ(cone->FindChild("Heavy")->GetComponent<Rigidbody>()->Mass(), 1);
}

TEST_F(Membership, RefusedValuesAreReportedAndChangeNothing) {
    SceneObject* o = FreeBox("box", {0, 0, 0}, {1, 2, 3});
    auto* rb = o->GetComponent<Rigidbody>();
    // Gravity would give the body speed during the step of each case, and the check that an
    // infinite force left Velocity() at zero would fail.
    rb->SetUseGravity(false);
    auto* box = o->GetComponent<BoxCollider>();
    auto* sphere = world.CreateObject("ball")->AddComponent<SphereCollider>();
    auto* hull = world.CreateObject("hull")->AddComponent<MeshCollider>();
    const float nan = std::nanf("");
    // One refused call: act makes it, unchanged tells whether the old value still stands, and
    // message is a part of the error line it must log.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool()> unchanged;
        const char* message;
    };
    const Case cases[] = {
        {"negative mass", [&] { rb->SetMass(-1); }, [&] { return rb->Mass() == 1; }, "the mass must be a positive number"},
        {"nan drag", [&] { rb->SetDrag(nan); }, [&] { return rb->Drag() == 0; }, "drag must be zero or more"},
        {"infinite force", [&] { rb->AddForce({INFINITY, 0, 0}); }, [&] { return rb->Velocity() == Vec3{}; },
         "AddForce needs a finite force"},
        {"negative size", [&] { box->SetSize({1, -2, 3}); }, [&] { return box->Size() == Vec3{1, 2, 3}; },
         "the size must be finite"},
        {"zero radius", [&] { sphere->SetRadius(0); }, [&] { return sphere->Radius() == 0.5f && sphere->InSimulation(); },
         "the radius must be a positive number"},
        {"two hull points", [&] { hull->SetPoints({{0, 0, 0}, {1, 0, 0}}); }, [&] { return hull->Points().empty(); },
         "at least 3 points are needed"},
        {"nan center", [&] { box->SetCenter({nan, 0, 0}); }, [&] { return box->Center() == Vec3{}; },
         "the center must be a finite point"},
        {"zero ray direction", [&] { EXPECT_FALSE(physics.Raycast({0, 5, 0}, {0, 0, 0}, 10)); }, [] { return true; },
         "Raycast: the direction is zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new collector for each case, so a message from an earlier case cannot satisfy this
        // one.
        ErrorLines errors;
        c.act();
        // The step comes before the check so that a bad value which got through would also have
        // its effect on the simulation.
        world.Step(1.0f / 50);
        EXPECT_TRUE(c.unchanged());
        EXPECT_TRUE(errors.Any(c.message)) << (errors.lines.empty() ? "no error" : errors.lines[0]);
    }
    EXPECT_FALSE(hull->InSimulation()) << "a hull with no points never entered";
    // Four points that do not lie in one plane. The collider enters on the call itself, with no
    // step in between.
    hull->SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_TRUE(hull->InSimulation()) << "good points bring it in";
}
