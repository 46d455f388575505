// What the content tests run the templates in: the whole game's component types,
// a World on the real content folder with physics and a headless audio system, a
// data folder of its own, and every log line collected (errors apart) so that a
// test can say "nothing went wrong" and show what did.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace contenttest {

// Names of every template file under content/templates ("cars/Car01", ...), sorted.
std::vector<std::string> AllTemplateNames();
// The templates of one folder ("cars") or of the top level (""), without ".json".
std::vector<std::string> TemplateNamesIn(const std::string& folder);

class ContentFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override;
    void TearDown() override;

    // A fresh world in a fresh engine context, as a new run of the game has (the
    // previous one and everything in it go; the data folder stays).
    void NewWorld();
    // One frame as the headless game runs it.
    void Step(int frames = 1);
    // The errors logged since the last call, as one text for a failure message.
    std::string TakeErrors();

    std::filesystem::path dataDir;
    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<dl::EngineContext> context;
    std::unique_ptr<dl::World> world;
    std::unique_ptr<dl::PhysicsWorld> physics;
    std::vector<std::string> errors;

private:
    int logToken_ = -1;
};

}  // namespace contenttest
