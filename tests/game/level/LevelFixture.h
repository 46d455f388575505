// What a stage gives its level objects in these tests: a world with physics, a
// headless audio system and a data folder of its own, every component type
// registered, a main camera at the origin looking along +z, a GameData (its
// loading sequence does not run) with its sound controller, a 1200 x 800 screen,
// the GUI pass drawing into a list of our own, the log and the haptics recorded,
// and a stand-in car body: a kinematic box tagged "car" moved by its transform.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ScreenDraw.h"
#include "engine/services/HapticsService.h"
#include "engine/ui/Gui.h"
#include "game/audio/SoundController.h"
#include "game/core/GameData.h"

namespace leveltest {

class CountingHaptics : public dl::HapticsService {
public:
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }
    void LightImpact() override { ++light; }
    void HeavyImpact() override { ++heavy; }
    int light = 0;
    int heavy = 0;

private:
    bool enabled_ = true;
};

class LevelFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr int kScreenWidth = 1200;
    static constexpr int kScreenHeight = 800;

    void SetUp() override;
    void TearDown() override;

    void Step(int frames = 1, float dt = kDt);
    // One GUI pass; returns the GUI rectangles (y down) it drew, in order.
    std::vector<dl::Gui::Rect> GuiPass();
    // Places a template at a position, its own rotation kept.
    dl::SceneObject* Place(const std::string& templateName, dl::Vec3 position);
    // The stand-in car body, created on first use, placed at `position`.
    dl::SceneObject* CarAt(dl::Vec3 position);
    // A contact record as the physics hands it out, from `other` touching at `point`.
    static dl::Contact ContactWith(dl::SceneObject* other, dl::Vec3 point = {});
    int InfoCount(const std::string& text) const;
    int ErrorCount() const { return static_cast<int>(errors.size()); }

    std::filesystem::path dataDir;
    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<dl::World> world;
    std::unique_ptr<dl::PhysicsWorld> physics;
    GameData* game = nullptr;
    ::SoundController* sound = nullptr;
    dl::SceneObject* camera = nullptr;
    dl::SceneObject* car = nullptr;
    dl::SceneObject* bystander = nullptr;  // tagged "Untagged", touches like the car does
    CountingHaptics haptics;
    dl::ScreenQuads quads;
    std::vector<std::string> infoLines;
    std::vector<std::string> errors;

private:
    int logToken_ = -1;
};

}  // namespace leveltest
