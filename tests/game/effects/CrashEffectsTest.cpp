// A crash that lands, in the real game scene: the first level driven straight into
// its deadly fence wrecks the car, a burst appears where the car was and the view
// shakes while the chase camera keeps its place; a barrel's blast shakes it too,
// and a burning car shows its fire.
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "game/car/CameraControl.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"
#include "game/effects/CameraShake.h"
#include "tests/content/ContentFixture.h"

namespace {

class CrashEffectsTest : public contenttest::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        world->LoadScene(1);
        for (int i = 0; i < 300 && !(GameData::data && GameData::data->gameState == GameState::Playing); ++i) Step();
        game = GameData::data;
        ASSERT_NE(game, nullptr);
        game->currentLevel = 0;
        game->CreateTheLevel();
        game->ChangeGameState(GameState::ReadyToPlay);
        Step();
        camera = dl::Camera::Main();
        ASSERT_NE(camera, nullptr);
        shake = CameraShake::OnMainCamera();
        ASSERT_NE(shake, nullptr) << "the game scene's camera has no shake";
    }
    // Straight on from the start, as the level's crash route does.
    GameState DriveStraight(int frames) {
        game->isPressingLeft = true;
        Step(3);
        game->isPressingLeft = false;
        for (int f = 0; f < frames && game->gameState == GameState::Playing; ++f) Step();
        return game->gameState;
    }
    GameData* game = nullptr;
    dl::Camera* camera = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(CrashEffectsTest, AWreckBurstsWhereTheCarWasAndShakesTheViewOnTopOfTheFollow) {
    ASSERT_EQ(world->Find("CrashBurst"), nullptr);
    ASSERT_EQ(DriveStraight(900), GameState::Failed);
    dl::SceneObject* burst = world->Find("CrashBurst");
    ASSERT_NE(burst, nullptr) << "no burst at the wreck";
    CarController3* car = game->currentCar->GetComponent<CarController3>();
    EXPECT_LT(dl::Vec3::Distance(burst->transform.Position(), car->CarBody->transform.Position()), 3.0f);
    Step();  // the burst starts, and with it the shake
    EXPECT_TRUE(shake->IsShaking());
    Step();
    EXPECT_GT(camera->viewOffset.Magnitude(), 0.0f);
    // The follow is what it always is: the camera's transform sits at the car plus the offset.
    const CameraControl* follow = camera->Object().GetComponent<CameraControl>();
    ASSERT_NE(follow, nullptr);
    const dl::Vec3 expected = game->currentCar->transform.Position() + follow->offset;
    EXPECT_LT(dl::Vec3::Distance(camera->GetTransform().Position(), expected), 0.05f);
    // The burst plays out and goes; the view settles.
    Step(240);
    EXPECT_EQ(world->Find("CrashBurst"), nullptr);
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_EQ(camera->viewOffset, (dl::Vec3{0, 0, 0}));
    // The restarted stage's car bursts again when it is wrecked again.
    game->RestartTheStage();
    Step();
    ASSERT_EQ(DriveStraight(900), GameState::Failed);
    EXPECT_NE(world->Find("CrashBurst"), nullptr) << "no burst at the second wreck";
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(CrashEffectsTest, ABarrelBlastShakesTheViewAndABurningCarShowsItsFire) {
    world->Instantiate("pickups/BarrelExplosion", {0, 0.5f, 10}, dl::Quat::Identity());
    Step();
    EXPECT_TRUE(shake->IsShaking());

    CarController3* car = game->currentCar->GetComponent<CarController3>();
    ASSERT_TRUE(car->carFire);
    car->CollideWithTag("explodingbarrel", nullptr);
    ASSERT_TRUE(car->carFire->ActiveInHierarchy());
    Step(40);
    int particles = 0;
    std::vector<dl::SceneObject*> parts{car->carFire.Get()};
    for (dl::SceneObject* part : car->carFire->Children()) parts.push_back(part);
    for (dl::SceneObject* part : parts)
        if (auto* ps = part->GetComponent<dl::ParticleSystem>()) particles += ps->ParticleCount();
    EXPECT_GT(particles, 50) << "the fire is a few sparks";
    EXPECT_EQ(TakeErrors(), "");
}

}  // namespace
