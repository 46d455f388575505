// Exploding barrels and cones: the barrel blows up once and goes, also in front
// of the real car (which catches fire on the same contact); the cone is shoved
// from the touching point through its centre with the same push every time.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/car/CarController3.h"
#include "game/car/CarCollider.h"
#include "game/level/ConeHitHandler.h"
#include "game/level/ExplodingBarrel.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

// Checks what a contact does to barrels and cones, either by handing the contact to the handler
// directly or by moving a car into the object so that physics reports it. The barrel reacts to one
// car contact and is then removed, so its tests watch it through a reference that turns false once
// it is gone. The cone stays and answers each car contact with a push, which is measured as the
// velocity of its body after one physics step.
class HazardTest : public LevelFixture {
protected:
    int Explosions() const {
        int n = 0;
        for (dl::SceneObject* o : world->Objects())
            if (o->Name() == "BarrelExplosion" && !o->DestroyPending()) ++n;
        return n;
    }
    // A free cone body of mass 4 with no drag, so one push shows as a clean velocity.
    ConeHitHandler* PlainCone(dl::Vec3 position) {
        dl::SceneObject* o = world->CreateObject("Cone");
        o->SetTag("cone");
        o->transform.SetPosition(position);
        auto* body = o->AddComponent<dl::Rigidbody>();
        body->SetMass(4);
        body->SetDrag(0);
        body->SetAngularDrag(0);
        // Gravity would add about 9.8 x 0.02 = 0.2 units a second downwards in a single step, far
        // more than the 0.01 allowed when velocities are compared.
        body->SetUseGravity(false);
        o->AddComponent<dl::BoxCollider>()->SetSize({0.5f, 0.8f, 0.5f});
        return o->AddComponent<ConeHitHandler>();
    }
};

TEST_F(HazardTest, ABarrelExplodesOnceAtTheFirstContactWithTheCar) {
    struct Case {
        const char* name;
        std::vector<bool> byCar;
        bool explodes;
    } cases[] = {
        {"the car, twice in one frame", {true, true}, true},
        {"something else, then the car", {false, true}, true},
        {"only something else", {false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        infoLines.clear();
        // The sound source is shared by all cases. Left playing from an earlier one, it would make
        // the case without an explosion fail.
        sound->explodeSource->Stop();
        dl::SceneObject* barrelObject = Place("pickups/Barrel", {2, 0.6f, 15});
        dl::Ref<dl::SceneObject> barrel(barrelObject);
        Step();
        // Both contacts arrive before the next Step, while the barrel is marked for destruction
        // but still present. The second must be logged without a further explosion.
        for (bool byCar : c.byCar)
            barrelObject->GetComponent<ExplodingBarrel>()->OnContactBegin(ContactWith(byCar ? CarAt({0, -50, 0}) : bystander));
        EXPECT_EQ(InfoCount("exploding barrel collision!"), static_cast<int>(c.byCar.size()));
        EXPECT_EQ(InfoCount("Exploding barrel collision EXPLODE!"), c.explodes ? 1 : 0);
        EXPECT_EQ(sound->explodeSource->IsPlaying(), c.explodes);
        EXPECT_EQ(Explosions(), c.explodes ? 1 : 0);
        if (c.explodes) {
            dl::SceneObject* effect = world->Find("BarrelExplosion");
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->Parent(), nullptr);
            // The effect stands half a unit above the barrel: 0.6 + 0.5 = 1.1.
            EXPECT_LT(dl::Vec3::Distance(effect->transform.Position(), {2, 1.1f, 15}), 1e-4f);
        }
        Step();
        EXPECT_EQ(static_cast<bool>(barrel), !c.explodes) << "removed at the end of the frame";
        // Clears the explosion and, in the case where nothing blew up, the barrel that is still
        // standing, so that the next case finds only its own objects.
        for (dl::SceneObject* o : world->Objects())
            if (o->Name() == "BarrelExplosion" || o == barrel.Get()) world->Destroy(o);
        Step();
    }
}

TEST_F(HazardTest, TheRealCarHittingABarrelBlowsItUpAndCatchesFire) {
    dl::Ref<dl::SceneObject> barrel(Place("pickups/Barrel", {0, 0.6f, 12}));
    dl::SceneObject* carRoot = world->Instantiate("cars/TestCar", {0, 0, 0}, dl::Quat::Identity());
    ASSERT_NE(carRoot, nullptr);
    auto* controller = carRoot->GetComponent<CarController3>();
    ASSERT_NE(controller, nullptr);
    game->currentCar = carRoot;
    game->gameState = GameState::MainMenu;  // the car stands still; we move it
    // Links the car body's contact receiver to this controller. The fire flag checked at the end
    // is set on the controller, while the contact happens on the body.
    if (auto* forwarder = controller->CarBody->GetComponent<CarCollider>()) forwarder->carController = controller;
    Step();
    // The reference is part of the condition, so the car stops at the first frame that ends
    // without the barrel.
    for (float z = 0; z <= 14 && barrel; z += 0.5f) {
        carRoot->transform.SetPosition({0, 0, z});
        Step();
    }
    EXPECT_FALSE(barrel);
    EXPECT_EQ(InfoCount("Exploding barrel collision EXPLODE!"), 1);
    EXPECT_TRUE(controller->amIOnFire) << "the same contact reached the car";
}

TEST_F(HazardTest, AConeIsPushedFromTheTouchingPointThroughItsCentre) {
    // 1000 N over one 1/50 s step on 4 kg: 5 units a second, wherever the point lies.
    struct Case {
        const char* name;
        // Only the direction from this point to the centre matters, not the distance. For the
        // corner (0.25, 0, -0.25) it is (-0.7071, 0, 0.7071), and times 5 that gives the 3.5355 in
        // the table.
        dl::Vec3 touch;  // relative to the cone's centre
        dl::Vec3 velocity;
    } cases[] = {
        {"touched at its left side: moves right", {-0.25f, 0, 0}, {5, 0, 0}},
        {"touched far out on the left: the same push", {-2.0f, 0, 0}, {5, 0, 0}},
        {"touched at its right side: moves left", {0.1f, 0, 0}, {-5, 0, 0}},
        {"touched at its front: moves back", {0, 0, 0.25f}, {0, 0, -5}},
        {"touched at a back corner", {0.25f, 0, -0.25f}, {-3.5355f, 0, 3.5355f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        infoLines.clear();
        const dl::Vec3 at{0, 0.4f, 30};
        ConeHitHandler* cone = PlainCone(at);
        // Frames of 0.02 s match the physics step, so the one frame after the contact applies the
        // force for one step: 1000 x 0.02 / 4 = 5. With frames of another length the velocity
        // could be read before or after a different number of steps.
        Step(1, 0.02f);
        cone->OnContactBegin(ContactWith(CarAt({0, -50, 0}), at + c.touch));
        Step(1, 0.02f);
        const dl::Vec3 v = cone->Object().GetComponent<dl::Rigidbody>()->Velocity();
        EXPECT_LT(dl::Vec3::Distance(v, c.velocity), 0.01f) << v.x << ", " << v.y << ", " << v.z;
        EXPECT_EQ(InfoCount("Add force to cone collision"), 1);
        world->Destroy(&cone->Object());
        Step(1, 0.02f);
    }
}

TEST_F(HazardTest, EveryCarContactShovesTheConeAgainAndOthersAreIgnored) {
    const dl::Vec3 at{0, 0.4f, 30};
    ConeHitHandler* cone = PlainCone(at);
    dl::Rigidbody* body = cone->Object().GetComponent<dl::Rigidbody>();
    Step(1, 0.02f);
    cone->OnContactBegin(ContactWith(bystander, at + dl::Vec3{-0.25f, 0, 0}));
    Step(1, 0.02f);
    // Exact equality is possible because this body has no gravity or drag: without a push its
    // velocity stays at zero.
    EXPECT_EQ(body->Velocity(), dl::Vec3{});
    EXPECT_EQ(InfoCount("Add force to cone collision"), 0) << "ignored silently";
    for (int hit = 1; hit <= 2; ++hit) {
        // The point is taken from where the cone is now, as the first push has already moved it.
        // Touching it again on the left adds to the speed, 5 and then 10, since there is no drag
        // to slow it between hits.
        cone->OnContactBegin(ContactWith(CarAt({0, -50, 0}), cone->GetTransform().Position() + dl::Vec3{-0.25f, 0, 0}));
        Step(1, 0.02f);
        EXPECT_NEAR(body->Velocity().x, 5.0f * hit, 0.01f);
    }
}

TEST_F(HazardTest, TheCarDrivingIntoAConeFromTheLeftKnocksItToTheRight) {
    dl::SceneObject* cone = Place("pickups/Cone", {0, 0.4f, 10});
    const dl::Vec3 start = cone->transform.Position();
    Step();
    // Stops on the frame that logs the first contact, so exactly one push is expected. The end at
    // x -1 keeps the car from being driven on through the cone if no contact comes.
    for (float x = -4; x <= -1.0f && InfoCount("Add force to cone collision") == 0; x += 0.1f) {
        CarAt({x, 0.7f, 10});
        Step();
    }
    ASSERT_EQ(InfoCount("Add force to cone collision"), 1);
    // Left in place, the car could touch the cone again and push it during the 30 frames that
    // follow, half a second in all.
    CarAt({-4, 0.7f, 10});  // the car goes away
    Step(30);
    const dl::Vec3 moved = cone->transform.Position() - start;
    // The push runs through the first contact point, which may sit at a corner of
    // the touching faces: mostly to the right, never back towards the car.
    EXPECT_GT(moved.x, 0.5f);
    // Keeps the movement within 45° of straight right, which leaves room for a contact at a
    // corner.
    EXPECT_GT(moved.x, std::abs(moved.z));
}

}  // namespace
}  // namespace leveltest
