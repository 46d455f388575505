// The drift guide follows the car's own drift circle while a side is held, lies on
// that circle ahead of the car, fades out after the release, and stays away when the
// player's setting is off (by choice, or by default once the tenth level is won).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/car/DriftGuide.h"
#include "game/save/LocalDataManager.h"
#include "tests/game/car/CarFixture.h"

namespace {

class DriftGuideTest : public CarFixture {
protected:
    void SetUp() override {
        CarFixture::SetUp();
        guide = world->CreateObject("DriftGuide")->AddComponent<DriftGuide>();
    }
    bool Drawn() const {
        const dl::MeshRenderer* r = guide->Object().GetComponent<dl::MeshRenderer>();
        return r && r->Enabled();
    }
    DriftGuide* guide = nullptr;
};

TEST_F(DriftGuideTest, LiesOnTheCarsDriftCircleWhileHeldAndFadesAfterTheRelease) {
    LocalDataManager::Instance().SetCurrentLevel(2);
    ASSERT_TRUE(SpawnDrivingCar());
    Step(30);
    EXPECT_FALSE(Drawn()) << "driving straight";
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        Steer(left, !left);
        Step(40);
        ASSERT_TRUE(car->driftCircleCenter);
        EXPECT_TRUE(Drawn());
        EXPECT_FLOAT_EQ(guide->Strength(), 1.0f);
        dl::Vec3 centre;
        float radius = 0, side = 0;
        ASSERT_TRUE(guide->Circle(centre, radius, side));
        const dl::Vec3 c = *car->driftCircleCenter, p = car->Position();
        EXPECT_NEAR(centre.x, c.x, 1e-4f);
        EXPECT_NEAR(centre.z, c.z, 1e-4f);
        EXPECT_NEAR(radius, std::hypot(p.x - c.x, p.z - c.z), 1e-3f);
        EXPECT_EQ(side, left ? 1.0f : -1.0f);
        // Every vertex of the band within half its width of the circle, the first ones at the car.
        const dl::Mesh* mesh = guide->Object().GetComponent<dl::MeshFilter>()->GetMesh();
        ASSERT_NE(mesh, nullptr);
        for (const dl::Vec3& v : mesh->Vertices())
            EXPECT_NEAR(std::hypot(v.x - c.x, v.z - c.z), radius, guide->width * 0.5f + 1e-3f);
        const dl::Vec3 first = (mesh->Vertices()[0] + mesh->Vertices()[1]) * 0.5f;
        EXPECT_NEAR(std::hypot(first.x - p.x, first.z - p.z), 0.0f, 0.05f);
        // Ahead: the band's second step lies along the car's direction of travel.
        const dl::Vec3 next = (mesh->Vertices()[2] + mesh->Vertices()[3]) * 0.5f;
        const dl::Vec3 f = car->Forward();
        EXPECT_GT((next.x - first.x) * f.x + (next.z - first.z) * f.z, 0.0f);

        Steer(false, false);
        Step(5);
        EXPECT_TRUE(Drawn()) << "fading out";
        EXPECT_LT(guide->Strength(), 1.0f);
        EXPECT_GT(guide->Strength(), 0.0f);
        Step(60);
        EXPECT_FALSE(Drawn());
        EXPECT_EQ(guide->Strength(), 0.0f);
    }
}

TEST_F(DriftGuideTest, StaysAwayWhenTheSettingIsOff) {
    struct Case {
        const char* what;
        int level;
        int chosen;  // -1: never switched
        bool shown;
    } cases[] = {
        {"default before the tenth level is won", 9, -1, true},
        {"default after it", 10, -1, false},
        {"switched off", 1, 0, false},
        {"switched on later on", 30, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalDataManager& store = LocalDataManager::Instance();
        store.ClearData();
        store.SetCurrentLevel(c.level);
        if (c.chosen >= 0) store.SetDriftGuideOn(c.chosen == 1);
        ASSERT_TRUE(SpawnDrivingCar());  // a change of state: the setting is read again
        Step(30);
        Steer(true, false);
        Step(40);
        EXPECT_EQ(Drawn(), c.shown);
        Steer(false, false);
        Step(60);
    }
}

}  // namespace
