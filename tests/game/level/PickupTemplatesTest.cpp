// The pickup and hazard templates load without a problem and carry what the
// game finds them by: tags, triggers or bodies, the level components with their
// initial values, and effects that load.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/AnimateCoin.h"
#include "game/level/BreakingCrate.h"
#include "game/level/ConeHitHandler.h"
#include "game/level/ExplodingBarrel.h"
#include "game/level/ForkliftMove.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

class PickupTemplatesTest : public LevelFixture {};

TEST_F(PickupTemplatesTest, EachLoadsWithTheTagsBodiesAndComponentsTheGameExpects) {
    // The crate shares the coin's tag but is solid and has a body, while the barrel is solid
    // without one, so tag, trigger and body are separate columns.
    struct Case {
        const char* templateName;
        const char* rootName;
        const char* rootTag;
        bool trigger;   // its collider only reports entries
        bool body;      // a rigid body the car can push
    } cases[] = {
        {"pickups/Coin", "Coin", "coin", true, false},
        {"pickups/Crate", "BreakingCrate", "coin", false, true},
        {"pickups/Barrel", "ExplodingBarrel", "explodingbarrel", false, false},
        {"pickups/Cone", "Cone", "cone", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        dl::SceneObject* o = Place(c.templateName, {0, 0, 20});
        // A failed ASSERT ends the whole test, not just this row; the EXPECT checks below let the
        // remaining rows run.
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->Name(), c.rootName);
        EXPECT_EQ(o->Tag(), c.rootTag);
        // The collider and the rigid body must sit on the root itself, where the tag is; the
        // renderer may be on a child.
        auto* collider = o->GetComponent<dl::Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->IsTrigger(), c.trigger);
        EXPECT_EQ(o->GetComponent<dl::Rigidbody>() != nullptr, c.body);
        EXPECT_NE(o->GetComponentInChildren<dl::MeshRenderer>(), nullptr);
        // Rows reuse one position, so the object is destroyed and a step run before the next one
        // is placed there.
        world->Destroy(o);
        Step();
    }
    // The loop has already asserted that these templates load, so the result of Place is used here
    // without a null test.
    auto* coin = Place("pickups/Coin", {})->GetComponent<AnimateCoin>();
    ASSERT_NE(coin, nullptr);
    EXPECT_FALSE(coin->amIcollected);
    auto* crate = Place("pickups/Crate", {})->GetComponent<BreakingCrate>();
    ASSERT_NE(crate, nullptr);
    // The effect comes from the template and is there at once, whereas the crate's own references
    // are checked only after a step, because it looks them up when it starts.
    EXPECT_NE(crate->breakingEffect.Get(), nullptr);
    Step();
    EXPECT_TRUE(crate->myRigidBody && crate->myCollider && crate->myRenderer) << "found when it starts";
    auto* barrel = Place("pickups/Barrel", {})->GetComponent<ExplodingBarrel>();
    ASSERT_NE(barrel, nullptr);
    EXPECT_NE(barrel->explodingEffect.Get(), nullptr);
    EXPECT_NE(Place("pickups/Cone", {})->GetComponent<ConeHitHandler>(), nullptr);
    // Covers everything the test has loaded and stepped so far; on failure the first recorded
    // error is shown, and front() is not called on an empty list.
    EXPECT_EQ(ErrorCount(), 0) << (errors.empty() ? "" : errors.front());
}

TEST_F(PickupTemplatesTest, TheForkliftIsDeadlyWhereItIsSolid) {
    dl::SceneObject* o = world->Instantiate("pickups/Forklift", {}, dl::Quat::Identity());
    ASSERT_NE(o, nullptr);
    EXPECT_NE(o->GetComponent<ForkliftMove>(), nullptr);
    std::vector<dl::Collider*> colliders;
    o->GetComponentsInChildren(colliders);
    // Without this an object with no colliders would pass, since the loop below would check
    // nothing.
    ASSERT_FALSE(colliders.empty());
    for (dl::Collider* c : colliders) {
        // The tag is read from the object that holds the collider, not from the root, so a child
        // with a collider has to carry "deadly" itself.
        EXPECT_EQ(c->Object().Tag(), "deadly") << c->Object().Name();
        EXPECT_FALSE(c->IsTrigger());
        EXPECT_EQ(c->AttachedRigidbody(), nullptr) << "moved by its transform, met by the car's body";
    }
    EXPECT_EQ(ErrorCount(), 0) << (errors.empty() ? "" : errors.front());
}

TEST_F(PickupTemplatesTest, DesignerFieldsReadFromTemplates) {
    std::string error;
    // Parsed from text, so no file is needed, and all five components land on one object. The
    // fields cover a fraction, whole numbers, an effect name and an explicit null; the last two
    // components give no fields at all.
    auto t = dl::TemplateLibrary::Parse(
        "Custom",
        R"({"name": "Custom", "components": [
             {"type": "ForkliftMove", "fields": {"moveForward": 8, "speedX": 0.25, "smooth": 4}},
             {"type": "BreakingCrate", "fields": {"breakingEffect": "pickups/CrateShatter"}},
             {"type": "ExplodingBarrel", "fields": {"explodingEffect": null}},
             {"type": "ConeHitHandler"},
             {"type": "AnimateCoin"}]})",
        "custom.json", error);
    ASSERT_NE(t, nullptr) << error;
    dl::SceneObject* o = world->Instantiate(*t, {}, dl::Quat::Identity());
    auto* f = o->GetComponent<ForkliftMove>();
    EXPECT_FLOAT_EQ(f->moveForward, 8);
    EXPECT_FLOAT_EQ(f->speedX, 0.25f);
    EXPECT_FLOAT_EQ(f->smooth, 4);
    // Only the stored name is compared; the effect itself is not resolved here. The null given for
    // the barrel's effect must read as an empty reference.
    EXPECT_EQ(o->GetComponent<BreakingCrate>()->breakingEffect.name, "pickups/CrateShatter");
    EXPECT_FALSE(o->GetComponent<ExplodingBarrel>()->explodingEffect);

    // A bad value is reported with the field and the template does not load.
    auto bad = dl::TemplateLibrary::Parse(
        "Bad", R"({"components": [{"type": "ForkliftMove", "fields": {"speedX": "fast"}}]})", "bad.json", error);
    EXPECT_EQ(bad, nullptr);
    // The message must name the field, so a refusal for some other reason, such as the "name" this
    // text leaves out, does not count as a pass.
    EXPECT_NE(error.find("speedX"), std::string::npos) << error;
}

}  // namespace
}  // namespace leveltest
