// What contacts do to the car and how it breaks apart: the tag table, the win
// that makes it unhurtable, cones adding up to a wreck, one wreck only, the body
// and wheels handed to physics, and the garage silhouette. The last test drives
// the template car into a cone and a deadly wall through the physics engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/SoundController.h"
#include "tests/game/car/CarFixture.h"

namespace {

class CollisionTest : public CarFixture {
protected:
    dl::Rigidbody* BodyOf(const dl::Ref<dl::SceneObject>& o) const { return o->GetComponent<dl::Rigidbody>(); }
    // Counts direct children only. A child already marked for destruction is left out, since it
    // can still be in the list until the frame has finished.
    int ChildrenNamed(const dl::SceneObject& parent, const std::string& name) const {
        int n = 0;
        for (dl::SceneObject* c : parent.Children()) n += c->Name() == name && !c->DestroyPending();
        return n;
    }
    // Builds a contact with one point by hand, so a test can choose exactly where the car is hit
    // without running a collision.
    dl::Contact ContactAt(dl::Vec3 point) const {
        dl::Contact contact;
        contact.points[0].point = point;
        contact.pointCount = 1;
        return contact;
    }
};

}  // namespace

TEST_F(CollisionTest, AfterAWinNothingHurts) {
    const char* tags[] = {"deadly", "explodingbarrel", "cone"};
    for (GameState state : {GameState::Success, GameState::StageSuccess}) {
        for (const char* tag : tags) {
            SCOPED_TRACE(tag);
            // A new car for each pair of state and tag, so damage let through in one round cannot
            // hide or cause a failure in the next.
            ASSERT_TRUE(SpawnDrivingCar());
            game->gameState = state;
            const dl::Contact contact = ContactAt(car->Position());
            car->CollideWithTag(tag, &contact);
            EXPECT_EQ(game->carHealth, 1);
            EXPECT_FALSE(car->amIOnFire);
            EXPECT_FALSE(car->carDestructionAlreadyHandled);
            EXPECT_EQ(game->gameState, state);
        }
    }
}

TEST_F(CollisionTest, TagsDecideTheDamage) {
    struct Case {
        const char* tag;
        float health;
        bool onFire, wrecked;
        int coneSounds;
    } cases[] = {
        {"deadly", 0, false, true, 0},
        {"explodingbarrel", 1, true, false, 0},
        {"cone", 0.95f, false, false, 1},
        {"Untagged", 1, false, false, 0},
        {"coin", 1, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(SpawnDrivingCar());
        // The index lives in the sound controller, which outlasts the car, so it is put back to 0
        // before each case to count that case's cone sounds alone.
        sound->carHitConeIndex = 0;
        // The tag alone settles the damage; a null contact is accepted and merely means there is
        // no point to push at.
        car->CollideWithTag(c.tag, nullptr);
        EXPECT_FLOAT_EQ(game->carHealth, c.health);
        EXPECT_EQ(car->amIOnFire, c.onFire);
        EXPECT_EQ(car->carFire->ActiveSelf(), c.onFire);
        EXPECT_EQ(car->carDestructionAlreadyHandled, c.wrecked);
        EXPECT_EQ(game->gameState, c.wrecked ? GameState::Failed : GameState::Playing);
        EXPECT_EQ(sound->carHitConeIndex, c.coneSounds);
    }
    // A barrel on a car already burning only keeps it burning.
    car->CollideWithTag("explodingbarrel", nullptr);
    EXPECT_TRUE(car->amIOnFire);
    EXPECT_TRUE(car->carFire->ActiveSelf());
}

TEST_F(CollisionTest, TheTwentiethConeWrecksTheCar) {
    ASSERT_TRUE(SpawnDrivingCar());
    for (int cone = 1; cone <= 19; ++cone) car->CollideWithTag("cone", nullptr);
    EXPECT_GT(game->carHealth, 0) << "float steps of 0.05 leave a sliver after 19";
    EXPECT_FALSE(car->carDestructionAlreadyHandled);
    car->CollideWithTag("cone", nullptr);
    // Exactly 0 is required, although twenty float steps of 0.05 need not add up to exactly 1. A
    // small remainder on either side of zero would fail here.
    EXPECT_EQ(game->carHealth, 0);
    EXPECT_TRUE(car->carDestructionAlreadyHandled);
    EXPECT_EQ(game->gameState, GameState::Failed);
    EXPECT_TRUE(sound->crashSource->IsPlaying());
    // The index goes round through three values, so twenty cones leave it at 2. Had the wreck
    // skipped its own cone sound, nineteen would leave it at 1.
    EXPECT_EQ(sound->carHitConeIndex, 20 % 3) << "the wrecking cone is still heard";
}

TEST_F(CollisionTest, TheCarIsWreckedOnlyOnce) {
    ASSERT_TRUE(SpawnDrivingCar());
    car->CollideWithTag("deadly", nullptr);
    game->gameState = GameState::Playing;  // as if something put the game back in play
    car->CollideWithTag("deadly", nullptr);
    car->DestroyCar(nullptr);
    // A wreck sets the state to Failed, so finding Playing here shows that neither the second
    // deadly hit nor the direct DestroyCar call ran the wreck again.
    EXPECT_EQ(game->gameState, GameState::Playing) << "the second wreck changed nothing";
    // The wreck gives each wheel a Rigidbody and a BoxCollider. Running it twice would leave two
    // of them on the same wheel.
    for (auto& wheel : car->Wheels) {
        std::vector<dl::Rigidbody*> bodies;
        wheel->GetComponents(bodies);
        EXPECT_EQ(bodies.size(), 1u);
        std::vector<dl::BoxCollider*> boxes;
        wheel->GetComponents(boxes);
        EXPECT_EQ(boxes.size(), 1u);
    }
}

TEST_F(CollisionTest, TheWreckHandsBodyAndWheelsToPhysics) {
    struct Case {
        const char* name;
        bool withContact;
    } cases[] = {{"deadly contact pushes the body up", true}, {"burnt down: no push", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SpawnDrivingCar());
        Step(10);
        // Wheels spread out so that nothing but the sideways push moves them across.
        const dl::Vec3 spread[] = {{-4, 1, 4}, {4, 1, 4}, {-4, 1, -4}, {4, 1, -4}};
        // Even indices land at x = -4 and odd ones at x = 4, which matches the velocity signs
        // checked at the end of the loop.
        for (size_t i = 0; i < car->Wheels.size(); ++i) car->Wheels[i]->transform.SetLocalPosition(spread[i]);
        dl::SceneObject* body = car->CarBody.Get();
        // The point lies 0.5 to the side and 1.5 ahead of the body's position. That distance gives
        // the upward push leverage, so it turns the body as well as lifting it.
        const dl::Contact contact = ContactAt(body->transform.Position() + dl::Vec3{0.5f, 0, 1.5f});
        car->CollideWithTag("deadly", c.withContact ? &contact : nullptr);

        dl::Rigidbody* rb = BodyOf(car->CarBody);
        // A freeze left on the body would keep it from falling or tumbling along that axis.
        EXPECT_EQ(rb->Constraints(), dl::freeze::kNone);
        EXPECT_TRUE(rb->UseGravity());
        EXPECT_FLOAT_EQ(rb->Drag(), 0.5f);
        EXPECT_FLOAT_EQ(rb->AngularDrag(), 1.5f);
        EXPECT_TRUE(body->FindChild("Smoke_FX")->ActiveSelf());
        for (auto& smoker : car->TireSmokers) EXPECT_FALSE(smoker->ActiveSelf());
        for (auto& wheel : car->Wheels) {
            dl::Rigidbody* w = BodyOf(wheel);
            // The lines below use this pointer, so a wheel without a body must end the test here.
            ASSERT_TRUE(w);
            EXPECT_FLOAT_EQ(w->Mass(), 10);
            // Continuous collision keeps a fast, small body from passing through thin geometry
            // between two physics steps.
            EXPECT_TRUE(w->ContinuousCollision());
            EXPECT_TRUE(w->UseGravity());
            EXPECT_EQ(w->Constraints(), dl::freeze::kNone);
            EXPECT_TRUE(wheel->FindChild("WheelExplosion")->ActiveSelf());
            EXPECT_EQ(wheel->Parent(), &car->Object()) << "wheels stay children of the car";
        }
        // The pushes show up as velocities only once physics has run. A few frames are enough, and
        // gravity has not yet had time to cancel the upward push.
        Step(3);
        // Even wheels were pushed left, odd ones right.
        for (size_t i = 0; i < car->Wheels.size(); ++i) {
            const float vx = BodyOf(car->Wheels[i])->Velocity().x;
            EXPECT_EQ(vx < 0, i % 2 == 0) << "wheel " << i << " vx " << vx;
            // A wheel that was not pushed at all has vx = 0, which the sign test above would
            // accept for odd wheels.
            EXPECT_NE(vx, 0);
        }
        const dl::Vec3 v = rb->Velocity();
        const dl::Vec3 spin = rb->AngularVelocity();
        if (c.withContact) {
            EXPECT_GT(v.y, 0) << "the push at the contact point outweighs gravity";
            EXPECT_GT(spin.Magnitude(), 1) << "off the centre it also turns the body";
        } else {
            EXPECT_LT(v.y, 0);
            EXPECT_LT(spin.Magnitude(), 1e-3f);
        }
    }
}

TEST_F(CollisionTest, SilhouetteTwiceThenRestoredLeavesOneRealBody) {
    ASSERT_TRUE(SpawnCar());
    Step();
    dl::SceneObject& root = car->Object();
    dl::SceneObject* body = car->CarBody.Get();
    // Kept for the comparison after the blackening: if the duplicate shared its materials with the
    // real body, painting one black would paint both.
    const dl::Color red = body->GetComponent<dl::MeshRenderer>()->SharedMaterials()[0]->GetColor("_Color");

    car->SetShadersBlack();
    dl::SceneObject* copy = car->doubleBody.Get();
    ASSERT_TRUE(copy);
    car->SetShadersBlack();
    EXPECT_EQ(car->doubleBody.Get(), copy) << "a second call reuses the duplicate";
    // The hidden real body and the duplicate carry the same name, so 2 is right and 3 would mean
    // the second call had made another copy.
    EXPECT_EQ(ChildrenNamed(root, body->Name()), 2);
    EXPECT_FALSE(body->ActiveSelf());
    EXPECT_EQ(copy->transform.Position(), body->transform.Position());

    std::vector<dl::MeshRenderer*> renderers;
    copy->GetComponentsInChildren(renderers);
    // Without a minimum count, the loop below would pass on an empty list.
    ASSERT_GE(renderers.size(), 2u) << "the body and its cabin";
    for (dl::MeshRenderer* r : renderers) {
        for (auto& m : r->SharedMaterials()) {
            EXPECT_EQ(m->GetShader().Name(), "Specular");
            EXPECT_EQ(m->GetColor("_Color"), (dl::Color{0, 0, 0, 1}));
            EXPECT_EQ(m->GetColor("SpecColor"), (dl::Color{0, 0, 0, 1}));
            EXPECT_FLOAT_EQ(m->GetFloat("_Shininess"), 1);
        }
    }
    EXPECT_EQ(body->GetComponent<dl::MeshRenderer>()->SharedMaterials()[0]->GetColor("_Color"), red)
        << "the real body's materials are untouched";

    car->SetOriginalColors();
    // The step lets the duplicate's destruction finish, after which the reference to it reads as
    // empty.
    Step();
    EXPECT_FALSE(car->doubleBody);
    EXPECT_TRUE(body->ActiveSelf());
    EXPECT_EQ(ChildrenNamed(root, body->Name()), 1);
}

TEST_F(CollisionTest, DrivenIntoAConeAndADeadlyWallTheCarBreaksApart) {
    // Places an obstacle that has a collider but no Rigidbody, so it stays where it is put.
    auto place = [&](const char* name, const char* tag, dl::Vec3 at, dl::Vec3 size) {
        dl::SceneObject* o = world->CreateObject(name);
        o->SetTag(tag);
        o->transform.SetPosition(at);
        o->AddComponent<dl::BoxCollider>()->SetSize(size);
    };
    // Both obstacles stand on the car's straight path along +z. Each is centred at half its
    // height, which puts its base at y = 0.
    place("Cone", "cone", {0, 0.5f, 8}, {0.4f, 1, 0.4f});
    place("Wall", "deadly", {0, 1, 16}, {6, 2, 0.5f});
    ASSERT_TRUE(SpawnDrivingCar());
    // The -1 survives if the car is wrecked before reaching z = 10, so a run that never gets past
    // the cone fails the check below.
    float healthPastTheCone = -1;
    // The limit of 120 frames is two seconds, up to 30 units at speed 15, and the wall is 16 away.
    for (int frame = 0; frame < 120 && !car->carDestructionAlreadyHandled; ++frame) {
        Step();
        // The maximum keeps the 0.95 seen between cone and wall even when the wreck sets health to
        // 0 in the last frame. A second hit on the cone would show as 0.90.
        if (car->Position().z > 10) healthPastTheCone = std::max(healthPastTheCone, game->carHealth);
    }
    EXPECT_FLOAT_EQ(healthPastTheCone, 0.95f) << "one contact with the cone, one hit";
    ASSERT_TRUE(car->carDestructionAlreadyHandled);
    EXPECT_EQ(game->carHealth, 0);
    EXPECT_EQ(game->gameState, GameState::Failed);
    const dl::Vec3 bodyAt = car->CarBody->transform.Position();
    Step(30);
    EXPECT_NE(car->CarBody->transform.Position(), bodyAt) << "the released body is moved by physics";
}
