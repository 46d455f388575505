// What a stage gives its level objects in these tests: the shared game world
// (tests/support/GameWorld.h) without gravity, in Playing with a coin target no
// test reaches by chance, a 1200 x 800 screen, the GUI pass drawing into a list
// of our own, the haptics recorded, and a stand-in car body: a kinematic box
// tagged "car" moved by its transform.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ScreenDraw.h"
#include "engine/services/HapticsService.h"
#include "engine/ui/Gui.h"
#include "tests/support/GameWorld.h"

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

class LevelFixture : public dltest::GameWorld {
protected:
    static constexpr int kScreenWidth = 1200;
    static constexpr int kScreenHeight = 800;

    void SetUp() override;
    void TearDown() override;

    // One GUI pass; returns the GUI rectangles (y down) it drew, in order.
    std::vector<dl::Gui::Rect> GuiPass();
    // Places a template at a position, its own rotation kept.
    dl::SceneObject* Place(const std::string& templateName, dl::Vec3 position);
    // The stand-in car body, created on first use, placed at `position`.
    dl::SceneObject* CarAt(dl::Vec3 position);
    // A contact record as the physics hands it out, from `other` touching at `point`.
    static dl::Contact ContactWith(dl::SceneObject* other, dl::Vec3 point = {});

    dl::SceneObject* car = nullptr;
    dl::SceneObject* bystander = nullptr;  // tagged "Untagged", touches like the car does
    CountingHaptics haptics;
    dl::ScreenQuads quads;
};

}  // namespace leveltest
