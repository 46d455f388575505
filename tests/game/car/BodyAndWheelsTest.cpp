// The car's visible life: front-wheel counter-steer, body roll, upgrade variants
// and the upgrade sequence, monster wheels, tire smoke and the skid trails each
// wheel lays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/save/LocalDataManager.h"
#include "tests/game/car/CarFixture.h"

namespace {

// Spawns a car, steps it frame by frame and compares its visible parts with values worked out for
// exact frames: wheel yaw, body tilt, active upgrade variant, smoke and skid marks. Steering and
// the shared game state are set first, then stepping lets the car react, and the parts are read
// afterwards. A frame is a sixtieth of a second, so speeds and delays turn into frame counts.
// Tables of cases often run in sequence on shared state, so the order of their rows can matter.
class BodyAndWheelsTest : public CarFixture {
protected:
    float FrontWheelYaw(int i) const { return car->FrontWheels[i]->transform.LocalEulerAngles().y; }
    // Levels count from 1 and the list from 0, so the level must be from 1 to the size of the
    // list.
    dl::SceneObject* Variant(int level) const { return car->upgradeLevels[level - 1].Get(); }
    int ActiveVariants() const {
        int n = 0;
        for (auto& v : car->upgradeLevels) n += v->ActiveSelf();
        return n;
    }
    // An empty JSON object is enough for a template that only has to exist. The name given here is
    // the one the car's template fields must carry.
    void AddTemplate(const std::string& name) {
        std::string error;
        auto t = dl::TemplateLibrary::Parse(name, "{}", name + ".json", error);
        ASSERT_TRUE(t) << error;
        world->Templates().Add(std::move(t));
    }
};

}  // namespace

// From the second frame each wheel gains 6 degrees a frame: the left goes from -29 to 31 in ten
// frames, the right from -26 to 34, and both stop at 35. On release they fall back at the same
// rate and stop at 0, so the right wheel goes from 5 to 0 rather than to -1.
TEST_F(BodyAndWheelsTest, FrontWheelsCounterSteerFromFullLock) {
    ASSERT_TRUE(SpawnDrivingCar());
    // Frame of the held input -> left and right front wheel yaw. The reset to full lock
    // happens for each wheel while prevState is not yet TurningLeft.
    struct Row {
        int frame;
        float left, right;
    } pressed[] = {{1, -32, -32}, {2, -29, -26}, {12, 31, 34}, {13, 35, 35}, {20, 35, 35}},
      released[] = {{1, 32, 29}, {5, 8, 5}, {6, 2, 0}, {7, 0, 0}};
    Steer(true, false);
    int frame = 0;
    for (const Row& row : pressed) {
        // Rows hold frame numbers, not durations, so only the difference is stepped: from row 2 to
        // row 12 that is ten frames.
        Step(row.frame - frame);
        frame = row.frame;
        SCOPED_TRACE(frame);
        EXPECT_FLOAT_EQ(FrontWheelYaw(0), row.left);
        EXPECT_FLOAT_EQ(FrontWheelYaw(1), row.right);
    }
    Steer(false, false);
    // The released rows count from the moment of release, with the wheels still at 35.
    frame = 0;
    for (const Row& row : released) {
        Step(row.frame - frame);
        frame = row.frame;
        SCOPED_TRACE(frame);
        EXPECT_FLOAT_EQ(FrontWheelYaw(0), row.left);
        EXPECT_FLOAT_EQ(FrontWheelYaw(1), row.right);
    }
}

TEST_F(BodyAndWheelsTest, FrontWheelsStayAtLockThroughTheInitialDrift) {
    struct Case {
        bool left;
        float yaw;
    } cases[] = {{true, -32}, {false, 32}};
    for (const Case& c : cases) {
        game->gameState = GameState::Playing;
        ASSERT_TRUE(SpawnCar());
        Steer(c.left, !c.left);
        for (int frame = 0; frame < 30; ++frame) {
            Step();
            // The yaw holds only during the initial drift, so the test stops here if that ends
            // within the 30 frames.
            ASSERT_TRUE(car->doingInitDrifting);
            EXPECT_FLOAT_EQ(FrontWheelYaw(0), c.yaw);
            EXPECT_FLOAT_EQ(FrontWheelYaw(1), c.yaw);
        }
    }
}

// The body turns one degree a frame. Five frames left give 5, twenty more stop at the limit of 10,
// four frames of release leave 6, and ten more end at 0. Steering right mirrors this down to -10.
TEST_F(BodyAndWheelsTest, BodyRollsAt60DegreesASecondAndReturnsWithoutOvershoot) {
    // The body's mount yaw decides which local axis takes the roll, and its sign.
    struct Mount {
        // 90.05 is still treated as 90, while 90.2 is not and falls back to the z axis, so the
        // tolerance lies between these two.
        float yaw;
        int axis;  // 0: x, 2: z
        float sign;
    } mounts[] = {{0, 2, 1}, {90, 0, -1}, {180, 2, -1}, {90.05f, 0, -1}, {90.2f, 2, 1}};
    struct Phase {
        bool left, right;
        int frames;
        float tilt;
    } script[] = {{true, false, 5, 5},   {true, false, 20, 10},  {false, false, 4, 6},
                  {false, false, 10, 0}, {false, true, 30, -10}, {false, false, 30, 0}};
    for (const Mount& m : mounts) {
        SCOPED_TRACE(m.yaw);
        ASSERT_TRUE(SpawnDrivingCar());
        car->CarBody->transform.SetLocalEulerAngles({0, m.yaw, 0});
        for (const Phase& p : script) {
            Steer(p.left, p.right);
            // Taken before the phase starts. On the way back to level, tilt times this sign stays
            // at or above zero; a tilt that crossed to the other side would make it negative.
            const float startSign = dl::Sign(car->CurrentBodyTilt);
            for (int i = 0; i < p.frames; ++i) {
                Step();
                if (p.tilt == 0) ASSERT_GE(car->CurrentBodyTilt * startSign, 0) << "no swing past level";
            }
            EXPECT_NEAR(car->CurrentBodyTilt, p.tilt, 1e-4f);
            const dl::Vec3 e = car->CarBody->transform.LocalEulerAngles();
            // Only the mount's own axis carries the roll: with a yaw of 90, a tilt of 5 reads as
            // -5 on x.
            EXPECT_NEAR(m.axis == 0 ? e.x : e.z, m.sign * car->CurrentBodyTilt, 1e-4f);
            EXPECT_FLOAT_EQ(e.y, m.yaw);
        }
    }
}

TEST_F(BodyAndWheelsTest, UpgradeLevelShowsItsVariantAndMovesTheBodyThere) {
    ASSERT_TRUE(SpawnCar());
    Step();
    dl::SceneObject* const originalLeft = car->FrontWheels[0].Get();
    struct Case {
        // Levels 0, 6 and -1 have no variant and switch off whichever was shown. Level 5 comes
        // last because the wheel checks after the loop rely on it.
        int level;
        int activeVariants;
    } cases[] = {{3, 1}, {1, 1}, {0, 0}, {6, 0}, {-1, 0}, {5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        car->SetCarUpgrade(c.level);
        EXPECT_EQ(ActiveVariants(), c.activeVariants);
        // Without a variant there is no list entry to look up.
        if (c.activeVariants == 0) continue;
        ASSERT_TRUE(Variant(c.level)->ActiveSelf());
        dl::SceneObject* frame = Variant(c.level)->FindChild("CarFramePosition");
        // Each variant carries a marker for where the body belongs, since the variants need not
        // share one body position.
        EXPECT_EQ(car->CarBody->transform.LocalPosition(), frame->transform.LocalPosition());
    }
    // Level 5 brings its own front wheels; the earlier ones are no longer steered.
    EXPECT_EQ(car->FrontWheels[0].Get(), Variant(5)->FindChild("FrontLeft"));
    EXPECT_EQ(car->FrontWheels[1].Get(), Variant(5)->FindChild("FrontRight"));
    EXPECT_NE(car->FrontWheels[0].Get(), originalLeft);
}

TEST_F(BodyAndWheelsTest, StartShowsTheSavedLevelAndSetsTheMarkWidth) {
    struct Case {
        int carIndex, saved;
        int shown;
        // The shown level is 0 when no variant may appear, as for a saved -1. Cars 12 and 23 share
        // the width 0.8 although their levels are 2 and 5.
        float width;
    } cases[] = {{0, 3, 3, 0.45f}, {1, -1, 0, 0.3f}, {2, 0, 0, 0.3f}, {12, 2, 2, 0.8f}, {23, 5, 5, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carIndex);
        LocalDataManager::Instance().SetCarLevel(c.carIndex, c.saved);
        ASSERT_TRUE(SpawnCar());
        // The index must be set before the first step, because that step reads the saved level and
        // picks the width.
        car->myCarIndex = c.carIndex;
        Step();
        EXPECT_EQ(ActiveVariants(), c.shown ? 1 : 0);
        if (c.shown) EXPECT_TRUE(Variant(c.shown)->ActiveSelf());
        EXPECT_FLOAT_EQ(marks->MARK_WIDTH, c.width);
    }
}

TEST_F(BodyAndWheelsTest, GarageLevelCheckSwitchesOnlyAStaleVariant) {
    ASSERT_TRUE(SpawnCar());
    Step();
    car->SetCarUpgrade(4);
    // A position no variant is expected to use. Switching variants moves the body, so a body still
    // here means that nothing was switched.
    const dl::Vec3 moved{0, 9, 9};
    struct Case {
        // Each row starts from the variant the last one left. Saved 4 matches what is shown, 5
        // replaces it, and 0 and 7 name no variant, so 5 stays.
        int saved;
        int shownAfter;
    } cases[] = {{4, 4}, {5, 5}, {0, 5}, {7, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        LocalDataManager::Instance().SetCarLevel(car->myCarIndex, c.saved);
        car->CarBody->transform.SetLocalPosition(moved);
        car->SetCarUpgradeAccordingToValueIfNotCorrect();
        EXPECT_TRUE(Variant(c.shownAfter)->ActiveSelf());
        EXPECT_EQ(ActiveVariants(), 1);
        const bool switched = c.saved == 5;
        EXPECT_EQ(car->CarBody->transform.LocalPosition() != moved, switched);
        // The check logs the saved level whether or not it switches. The saved values differ
        // between rows, so each line is found once even though the log is not cleared here.
        EXPECT_EQ(std::count(infoLines.begin(), infoLines.end(), "correctlevel " + std::to_string(c.saved)), 1);
    }
}

TEST_F(BodyAndWheelsTest, UpgradeSequenceShakesThenSavesAndShowsTheNextLevel) {
    // The templates must be in the world's library before the sequence starts, as it builds its
    // effects from them at once.
    AddTemplate("test/Focus");
    AddTemplate("test/Done");
    AddTemplate("test/Smoke");
    ASSERT_TRUE(SpawnCar());
    car->upgradeFocusEffectTemplate.name = "test/Focus";
    car->upgradedDoneEffectTemplate.name = "test/Done";
    car->upgradedSmokeEffectTemplate.name = "test/Smoke";
    Step();
    game->currentCarUpgradeStatus = 1;
    dl::SceneObject& root = car->Object();
    const dl::Vec3 scale = root.transform.LocalScale();

    car->StartUpgradeAnimationAndUpgradeCar();
    ASSERT_TRUE(car->upgradeFocusEffect);
    EXPECT_EQ(car->upgradeFocusEffect->Parent(), &root);
    // The built object is named after the last part of the template's name, so test/Smoke gives
    // Smoke.
    dl::SceneObject* smoke = root.FindChild("Smoke");
    ASSERT_TRUE(smoke);
    EXPECT_EQ(smoke->transform.LocalEulerAngles(), (dl::Vec3{-90, 0, 0}));
    EXPECT_TRUE(root.FindChild("Done"));

    bool shook = false;
    // 140 frames are about 2.33 seconds, just short of the change. The 20 frames stepped
    // afterwards bring it to about 2.67, safely past it.
    for (int frame = 0; frame < 140; ++frame) {
        Step();
        // One differing frame is enough, since a shake may pass through the resting scale on
        // others.
        shook = shook || root.transform.LocalScale() != scale;
        ASSERT_EQ(game->currentCarUpgradeStatus, 1) << "nothing changes before 2.5 s, frame " << frame;
    }
    EXPECT_TRUE(shook);
    Step(20);
    EXPECT_FALSE(car->UpgradeSequenceRunning());
    EXPECT_EQ(root.transform.LocalScale(), scale);
    EXPECT_EQ(game->currentCarUpgradeStatus, 2);
    EXPECT_EQ(LocalDataManager::Instance().GetCarLevel(car->myCarIndex), 2);
    EXPECT_TRUE(Variant(2)->ActiveSelf());
    EXPECT_EQ(ActiveVariants(), 1);
    // Another second of frames would show a shake that was still running after the sequence had
    // ended.
    Step(60);
    EXPECT_EQ(root.transform.LocalScale(), scale) << "the shake was stopped";
}

TEST_F(BodyAndWheelsTest, MonsterWheelsRollWithTheSpeedOnlyInPlay) {
    ASSERT_TRUE(SpawnCar());
    // The sign of the local x tells the car which way a monster wheel turns: negative x gives a
    // negative turn, positive x a positive one.
    const float xs[] = {-0.2f, 0.2f, -0.2f, 0.2f};
    for (size_t i = 0; i < car->Wheels.size(); ++i) {
        dl::SceneObject* monster = world->CreateObject("MonsterWheel", car->Wheels[i].Get());
        monster->transform.SetLocalPosition({xs[i], 0, 0});
    }
    // The wheels are added before this step because the car collects them during it.
    Step();
    ASSERT_EQ(car->MonsterWheels.size(), 4u);
    EXPECT_FALSE(car->UpdateMonsterWheelTurning()) << "not in the menu";
    Play();
    Step(3);
    const float speed = car->mSpeed;
    const float z0 = car->MonsterWheels[0]->transform.LocalEulerAngles().z;
    const float z1 = car->MonsterWheels[1]->transform.LocalEulerAngles().z;
    // Called by hand with no step in between, so the angles differ by exactly one update: three
    // times the speed, in degrees.
    EXPECT_TRUE(car->UpdateMonsterWheelTurning());
    EXPECT_NEAR(car->MonsterWheels[0]->transform.LocalEulerAngles().z - z0, -3 * speed, 1e-3f);
    EXPECT_NEAR(car->MonsterWheels[1]->transform.LocalEulerAngles().z - z1, 3 * speed, 1e-3f);
}

TEST_F(BodyAndWheelsTest, TireSmokeRunsThroughoutPlayOnly) {
    struct Case {
        GameState state;
        bool gallery;
        float health;
        bool smoking;
    } cases[] = {
        {GameState::Playing, false, 1, true},       {GameState::ReadyToPlay, false, 1, false},
        {GameState::Playing, true, 1, false},       {GameState::Success, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        ASSERT_TRUE(SpawnCar());
        car->amIGalleryCar = c.gallery;
        game->gameState = c.state;
        game->carHealth = c.health;
        Step();
        ASSERT_EQ(car->TireSmokers.size(), 2u);
        for (auto& smoker : car->TireSmokers) EXPECT_EQ(smoker->ActiveSelf(), c.smoking);
    }
    // A wrecked car in play does not light its smoke again.
    game->gameState = GameState::Playing;
    // This goes on with the car of the last row, whose smokers are already off, so it tests that
    // they are not lit rather than that they are put out.
    game->carHealth = 0;
    car->amIGalleryCar = false;
    Step();
    for (auto& smoker : car->TireSmokers) EXPECT_FALSE(smoker->ActiveSelf());
}

TEST_F(BodyAndWheelsTest, EveryWheelLaysItsOwnTrailUntilTheStandRises) {
    struct Case {
        bool smoothed;
        size_t tempQuads;
    } cases[] = {{false, 0}, {true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothed);
        // The marks outlive the car, and the previous case left the stand risen, so both are reset
        // before the next car is spawned.
        marks->ClearAllSkidmarks();
        game->celebrationStandHasRisen = false;
        ASSERT_TRUE(SpawnDrivingCar());
        car->BetterSkidmarkTest = c.smoothed;
        Step(40);  // up to full speed; a smoothed trail settles behind its wheel
        const int before = marks->markIndex;
        Steer(true, false);
        Step(30);
        // Four wheels over 30 frames give 120 points.
        EXPECT_EQ(marks->markIndex - before, 4 * 30) << "one point per wheel and frame";
        EXPECT_EQ(marks->temppi.size(), c.tempQuads);
        for (size_t i = 0; i < 4; ++i) {
            const int slot = car->lastSkid[i];
            ASSERT_GE(slot, 0);
            const dl::Vec3 wheel = car->Wheels[i]->transform.Position();
            // Marks are laid slightly above the ground; the offset is taken off so that only the
            // distance to the wheel remains.
            const dl::Vec3 mark = marks->skidmarks[slot].Pos - dl::Vec3{0, SkidMarks::GROUND_OFFSET, 0};
            // Smoothed, the trail lags behind the wheel; otherwise it ends right under it.
            EXPECT_EQ(dl::Vec3::Distance(mark, wheel) > 0.05f, c.smoothed) << i;
            // The four wheels add their points in turn, one each per frame, so the previous point
            // of the same wheel lies four slots back.
            EXPECT_EQ(marks->skidmarks[slot].LastIndex, slot - 4);
        }
        game->celebrationStandHasRisen = true;
        const int index = marks->markIndex;
        Step(5);
        EXPECT_EQ(marks->markIndex, index);
        // A slot of -1 means the wheel has no trail to continue.
        for (int slot : car->lastSkid) EXPECT_EQ(slot, -1);
    }
}
