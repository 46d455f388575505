// The marks real cars lay where a drift starts and where it ends: the rear wheels
// swing out in steps short beside the mark's width, which used to turn each new edge
// across the previous one (zig-zag, folded, doubled-dark strips). For narrow and wide
// marks, with and without the initial drift, no strip may fold.
#include <gtest/gtest.h>

#include "tests/game/car/CarFixture.h"
#include "tests/game/effects/SkidGeometry.h"

namespace {

class SkidMarksDrift : public CarFixture {};

TEST_F(SkidMarksDrift, DriftStartsAndEndsLayStripsThatNeverFold) {
    struct Case {
        const char* car;
        bool initialDrift;
    };
    for (const Case& c : {Case{"cars/TestCar", false}, Case{"cars/TestCar", true}, Case{"cars/Car13", false},
                          Case{"cars/Car13", true}}) {
        SCOPED_TRACE(std::string(c.car) + (c.initialDrift ? " with the initial drift" : ""));
        if (dl::SceneObject* old = game->currentCar.Get()) world->Destroy(old);
        marks->ClearAllSkidmarks();
        Step();
        game->gameState = GameState::MainMenu;
        dl::SceneObject* root = world->Instantiate(c.car, {}, dl::Quat::Identity());
        ASSERT_TRUE(root);
        car = root->GetComponent<CarController3>();
        game->currentCar = root;
        game->carHealth = 1;
        camera->Car = root;
        Step();
        car->InitDriftingEnabled = c.initialDrift;
        Play();
        Steer(false, false);
        Step(30);
        Steer(true, false);  // the drift starts
        Step(60);
        EXPECT_EQ(skidtest::Folds(*marks), "") << "at the drift's start";
        Steer(false, false);  // and ends
        Step(60);
        EXPECT_EQ(skidtest::Folds(*marks), "") << "at the drift's end";
        EXPECT_GT(marks->markIndex, 500) << "every wheel laid its trail";
    }
}

}  // namespace
