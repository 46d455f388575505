// The one fixture of the game's tests: what the game scene gives its parts. A
// world with physics and a headless audio system, a data folder of its own, every
// component type registered (engine, game, car, effects, level objects), a main
// camera (camera plus chase camera), a GameData with its sound controller and the
// game's clips, the skid-mark builder, and the log recorded. GameData's loading
// sequence does not run: it is disabled, so tests drive its operations.
// Services are reset at teardown; a test that puts its own ad network, analytics
// or haptics in place does so before calling GameWorld::SetUp, since GameData
// subscribes to the ad network as it is created.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/audio/SoundController.h"
#include "game/car/CameraControl.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"
#include "game/effects/SkidMarks.h"
#include "tests/support/TestFolder.h"

namespace dltest {

class GameWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // One frame as the app runs it: input, world, services, audio.
    void Step(int frames = 1, float dt = kDt);
    // Places the test car ("cars/TestCar") and links it as GameData does: current
    // car, health 1, the chase camera and the body's collision forwarder. The car
    // placed before, if any, is removed first. Null (and a test failure) when the
    // template does not load.
    CarController3* SpawnCar(dl::Vec3 position = {}, float yaw = 0);

    int InfoCount(const std::string& text) const;
    int ErrorCount(const std::string& text) const;
    int ErrorCount() const { return static_cast<int>(errors.size()); }

    std::optional<TestFolder> folder;
    std::filesystem::path dataDir;  // the platform's data folder for this test
    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<dl::World> world;
    std::unique_ptr<dl::PhysicsWorld> physics;
    dl::SceneObject* cameraObject = nullptr;
    CameraControl* camera = nullptr;
    dl::SceneObject* gameDataObject = nullptr;
    GameData* game = nullptr;
    ::SoundController* sound = nullptr;
    SkidMarks* marks = nullptr;
    std::vector<std::string> infoLines;  // log lines since SetUp
    std::vector<std::string> errors;     // error lines since SetUp

private:
    int logToken_ = -1;
};

}  // namespace dltest
