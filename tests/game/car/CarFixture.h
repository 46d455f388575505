// What a stage gives the car in these tests: a world with physics, a headless
// audio system and a data folder of its own, the component types registered, a
// GameData with its sound controller, the skid-mark builder, a chase camera, and
// the test car template placed at the origin facing +z and linked as GameData does.
// GameData's own start-up (the loading sequence) does not run.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/car/CameraControl.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"
#include "game/effects/SkidMarks.h"

class CarFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // Places a new car from the template and makes it GameData's current car; the
    // previous test car, if any, is removed first.
    CarController3* SpawnCar(dl::Vec3 position = {}, float yaw = 0);
    // A new car that has started, in Playing, without the initial drift.
    CarController3* SpawnDrivingCar();
    void Step(int frames = 1);
    // Holds or releases the HUD steering buttons (no slow-down, unlike keys A / D).
    void Steer(bool left, bool right) {
        game->isPressingLeft = left;
        game->isPressingRight = right;
    }
    void Play() { game->gameState = GameState::Playing; }
    // Log lines that were errors, since SetUp.
    int ErrorCount(const std::string& text) const;
    std::vector<std::string> infoLines;

    std::filesystem::path dataDir;
    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<dl::World> world;
    std::unique_ptr<dl::PhysicsWorld> physics;
    GameData* game = nullptr;
    ::SoundController* sound = nullptr;
    SkidMarks* marks = nullptr;
    CameraControl* camera = nullptr;
    CarController3* car = nullptr;

private:
    int logToken_ = -1;
    std::vector<std::string> errors_;
};
