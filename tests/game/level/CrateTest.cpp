// Breakable crates: smashed once by the car however many contacts arrive, the
// physics taken away 0.01 s after the break, the break effect, the image flight
// that ends with the crate's removal, and the stage target reached through one.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/level/BreakingCrate.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

// Exercises the crate in two ways: the first test moves the car through it so that physics
// produces the contacts, while the others call OnContactBegin by hand with the car parked far
// below, at y -50. A crate gets one Step before it is hit, and the outcome is then read from the
// coin counters in game, the log lines and the objects in world. All three are shared by the cases
// of a looped test, so a case must clear up what it left behind. The image flight advances with
// GuiPass, the removal of physics with Step.
class CrateTest : public LevelFixture {
protected:
    BreakingCrate* PlaceCrate(dl::Vec3 position, bool withImage = true) {
        dl::SceneObject* o = Place("pickups/Crate", position);
        if (!o) return nullptr;
        auto* crate = o->GetComponent<BreakingCrate>();
        crate->coinSpriteTexture = withImage ? std::make_shared<dl::Texture>(8, 8, dl::Rgba32{255, 200, 0, 255}) : nullptr;
        return crate;
    }
    // True while either component is left. A false result therefore proves that both are gone,
    // whereas a true one does not show that both are still there.
    static bool HasPhysics(const BreakingCrate& crate) {
        return crate.Object().GetComponent<dl::Rigidbody>() || crate.Object().GetComponent<dl::BoxCollider>();
    }
    int Effects() const {
        int n = 0;
        // An object marked for destruction stays in the world's list until the frame ends, so it
        // is skipped here to keep it out of the count.
        for (dl::SceneObject* o : world->Objects())
            if (o->Name() == "CrateShatter" && !o->DestroyPending()) ++n;
        return n;
    }
};

TEST_F(CrateTest, TheCarDrivingIntoItBreaksItOnceAndPushesItOnlyBriefly) {
    BreakingCrate* crate = PlaceCrate({0, 0.5f, 20});
    Step();
    const dl::Vec3 start = crate->GetTransform().Position();
    // The car drives along +z through where the crate stands, half a unit a frame.
    dl::Vec3 brokenAt;
    // -1 means not broken yet, 0 is the frame of the break and 1 the frame after it. The count
    // runs on past 1, so the checks below are made once, on the first frame after the break, which
    // at 1/60 s is already beyond 0.01 s.
    int framesAfterBreak = -1;
    for (float z = 14; z <= 26; z += 0.5f) {
        CarAt({0, 0.7f, z});
        Step();
        if (crate->amIcollected && framesAfterBreak < 0) {
            framesAfterBreak = 0;
            EXPECT_TRUE(HasPhysics(*crate)) << "physics stays for 0.01 s";
        } else if (framesAfterBreak >= 0 && ++framesAfterBreak == 1) {
            EXPECT_FALSE(HasPhysics(*crate));
            EXPECT_FALSE(crate->myRenderer->Enabled());
            // Taken when the body has just gone. The car still has to pass through, so the exact
            // comparison after the loop shows that none of the later frames moved the crate.
            brokenAt = crate->GetTransform().Position();
        }
    }
    ASSERT_TRUE(crate->amIcollected);
    EXPECT_EQ(game->coins, 1);
    EXPECT_EQ(game->collectedCoinsInStage, 1);
    EXPECT_EQ(InfoCount("crate collision COLLECT!"), 1);
    // The number of contacts depends on the physics, so only a lower bound is asked for. Neither
    // log text contains the other, which keeps the two counts apart.
    EXPECT_GE(InfoCount("crate collision!"), 1);
    EXPECT_GT(crate->GetTransform().Position().z, start.z) << "the hit pushed it on";
    EXPECT_EQ(crate->GetTransform().Position(), brokenAt) << "without physics the car drives through it";
    EXPECT_EQ(Effects(), 1);
    EXPECT_FALSE(crate->Object().DestroyPending()) << "kept until its image has flown";
}

TEST_F(CrateTest, ContactsAreLoggedAndOnlyTheFirstByTheCarCounts) {
    struct Case {
        const char* name;
        std::vector<bool> byCar;  // contacts in one frame, in order
        int coins;
    } cases[] = {
        {"two car contacts in one frame", {true, true}, 1},
        {"something else, then the car", {false, true}, 1},
        {"only something else", {false, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        infoLines.clear();
        game->coins = 0;
        BreakingCrate* crate = PlaceCrate({0, 0.5f, 20});
        Step();
        // No Step runs between the contacts, so the second one meets a crate whose body and
        // collider are still present. Only what the crate remembers can stop a second coin.
        for (bool byCar : c.byCar) crate->OnContactBegin(ContactWith(byCar ? CarAt({0, -50, 0}) : bystander));
        EXPECT_EQ(game->coins, c.coins);
        EXPECT_EQ(InfoCount("crate collision!"), static_cast<int>(c.byCar.size()));
        EXPECT_EQ(InfoCount("crate collision COLLECT!"), c.coins);
        EXPECT_EQ(Effects(), c.coins);
        EXPECT_EQ(crate->BreakSequenceRunning(), c.coins > 0);
        Step(2);
        EXPECT_EQ(HasPhysics(*crate), c.coins == 0);
        // Destroy only marks an object, so the list can be walked while marking. The Step after it
        // carries out the removal, and without that the next case would count this one's effect.
        for (dl::SceneObject* o : world->Objects())
            if (o->Name() == "CrateShatter" || o == &crate->Object()) world->Destroy(o);
        Step();
    }
}

TEST_F(CrateTest, ThePhysicsGoesOnceTheHundredthOfASecondHasPassed) {
    struct Case {
        const char* name;
        float frameTime;
        // The contact is made after a Step, so waiting time starts with the next one. At 0.004 s a
        // frame the sums are 0.004, 0.008 and 0.012, which gives 2 frames with physics and the
        // removal on the third.
        int framesWithPhysics;  // frames after the break frame that still have it
    } cases[] = {
        {"60 fps: gone the next frame", 1.0f / 60, 0},
        {"250 fps: 0.004 and 0.008 s keep it, 0.012 s does not", 0.004f, 2},
        {"30 fps", 1.0f / 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BreakingCrate* crate = PlaceCrate({0, 0.5f, 20});
        Step(1, c.frameTime);
        crate->OnContactBegin(ContactWith(CarAt({0, -50, 0})));
        for (int i = 0; i < c.framesWithPhysics; ++i) {
            Step(1, c.frameTime);
            EXPECT_TRUE(HasPhysics(*crate)) << "after frame " << i + 1;
            EXPECT_TRUE(crate->myRenderer->Enabled());
        }
        Step(1, c.frameTime);
        EXPECT_FALSE(HasPhysics(*crate));
        EXPECT_FALSE(crate->myRenderer->Enabled());
        EXPECT_FALSE(crate->BreakSequenceRunning());
        world->Destroy(&crate->Object());
        Step(1, c.frameTime);
    }
}

TEST_F(CrateTest, TheBreakEffectAppearsHalfAUnitAboveTheCrateAsAFreeObject) {
    dl::SceneObject* stage = world->CreateObject("stage1");
    // The offset tells world from local coordinates: the crate at world x 3 has local x -2 under
    // this stage, and an effect placed by local values would miss the expected x of 3. The height
    // is 0.5 + 0.5 = 1.0.
    stage->transform.SetPosition({5, 0, 0});
    BreakingCrate* crate = PlaceCrate({3, 0.5f, 20});
    crate->Object().SetParent(stage);
    crate->GetTransform().SetRotation(dl::Quat::Euler(0, 30, 0));
    Step();
    crate->OnContactBegin(ContactWith(CarAt({0, -50, 0})));
    dl::SceneObject* effect = world->Find("CrateShatter");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Parent(), nullptr);
    EXPECT_LT(dl::Vec3::Distance(effect->transform.Position(), {3, 1.0f, 20}), 1e-4f);
    EXPECT_LT(dl::Quat::Angle(effect->transform.Rotation(), dl::Quat::Euler(0, 30, 0)), 0.01f);

    BreakingCrate* plain = PlaceCrate({-3, 0.5f, 20});
    plain->breakingEffect = {};
    Step();
    plain->OnContactBegin(ContactWith(car));
    EXPECT_EQ(game->coins, 2) << "no effect, still counted";
}

TEST_F(CrateTest, TheCrateIsDestroyedWhenItsImageArrives) {
    // With a target of one, this single crate finishes the stage inside OnContactBegin, which is
    // why the state is checked before another Step.
    game->currentStageCoinTarget = 1;
    game->currentStages.assign(1, {});
    BreakingCrate* crate = PlaceCrate({0, 0, 10});  // straight ahead: the screen centre
    dl::Ref<dl::SceneObject> object(&crate->Object());
    Step();
    GuiPass();
    crate->OnContactBegin(ContactWith(CarAt({0, -50, 0})));
    EXPECT_EQ(game->gameState, GameState::Success) << "the crate completed the stage";
    Step();
    int passes = 0;
    // The loop takes no Step, so the marked object stays alive and can still be read. The limit of
    // 200 turns a flight that never ends into a failure instead of a hang.
    while (!object->DestroyPending()) {
        ASSERT_EQ(GuiPass().size(), 1u) << "drawn on every pass of the flight, the last one included";
        ASSERT_LT(++passes, 200);
    }
    EXPECT_EQ(passes, 45) << "the set-up pass and 44 moves from the screen centre";
    EXPECT_TRUE(object) << "removed at the end of the frame";
    Step();
    EXPECT_FALSE(object);
}

TEST_F(CrateTest, WithoutAnImageTheBrokenCrateStaysHiddenAndWithoutPhysics) {
    BreakingCrate* crate = PlaceCrate({0, 0.5f, 10}, false);
    dl::Ref<dl::SceneObject> object(&crate->Object());
    Step();
    crate->OnContactBegin(ContactWith(CarAt({0, -50, 0})));
    // 120 frames are two seconds, far longer than the 0.01 s wait, so a late image or removal
    // would show up here.
    for (int i = 0; i < 120; ++i) {
        EXPECT_TRUE(GuiPass().empty());
        Step();
    }
    ASSERT_TRUE(object);
    EXPECT_FALSE(HasPhysics(*crate));
    EXPECT_FALSE(crate->myRenderer->Enabled());
    EXPECT_EQ(game->coins, 1);
}

}  // namespace
}  // namespace leveltest
