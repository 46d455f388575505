// Free driving in the game scene: the player's own car (model and upgrade level) on
// the endless ground, steered by keys and screen halves, laying marks on every
// wheel, while the level's car, the screens and a tutorial wait, set aside; no
// state changes and no coins; ending puts everything back as it was.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UiActions.h"
#include "game/car/CameraControl.h"
#include "game/car/CarController3.h"
#include "game/car/ControlCarDrift.h"
#include "game/car/FlameEffect.h"
#include "game/effects/SkidMarks.h"
#include "game/freedrive/FreeDriveMode.h"
#include "game/tutorial/TutorialScript.h"
#include "tests/game/core/GameFixture.h"

namespace {
// Sets up a main menu with a level car, a canvas and two car templates, so that each test can
// check what free driving sets aside and what it puts back.
class FreeDriveTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // With a width of 1280 the halves meet at x = 640, which puts the pointer at 1100 on the
        // right.
        dl::Input::Get().SetScreenSize(1280, 720);
        follow = camera;
        game->carTemplates = {{"cars/TestCar"}, {"cars/Car02"}};
        levelCar = world->Instantiate("cars/TestCar", {0, 0, 0}, dl::Quat::Identity());
        game->currentCar = levelCar;
        follow->Car = levelCar;
        canvas = world->CreateObject("UICanvas");
        game->uiCanvas = canvas;
        game->gameState = GameState::MainMenu;
        // A count other than 0 shows a loss or a reset as well as a gain.
        game->coins = 7;
        Step();
    }
    void TearDown() override {
        // Also runs after tests that have ended the mode already or never got it started, so End
        // has to accept having nothing to end. It comes before the base fixture takes down what
        // the mode works on.
        FreeDriveMode::End();
        GameFixture::TearDown();
    }

    CameraControl* follow = nullptr;
    dl::SceneObject* levelCar = nullptr;
    dl::SceneObject* canvas = nullptr;
};
}  // namespace

TEST_F(FreeDriveTest, ThePlayersCarDrivesFreelyWhileTheGameWaitsAndComesBackAsItWas) {
    // Index 1 picks the second template, Car02, which differs from the level car's model, so a
    // mode that merely copied the level car would fail.
    game->currentCarIndex = 1;
    game->currentCarUpgradeStatus = 4;
    ASSERT_TRUE(dl::UiActions::Invoke("FreeDrive.Start"));
    FreeDriveMode* mode = FreeDriveMode::Active();
    ASSERT_NE(mode, nullptr);
    dl::SceneObject* car = mode->Car();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Name(), "Car02") << "the player's car";
    EXPECT_NE(car->Tag(), "carmain");
    EXPECT_TRUE(car->FindChild("Upgrades/Level4")->ActiveSelf()) << "at its upgrade level";
    // The level controller must be off, or two controllers would move the same car.
    EXPECT_FALSE(car->GetComponent<CarController3>()->Enabled());
    EXPECT_FALSE(levelCar->ActiveSelf());
    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_EQ(follow->Car, car);
    // The second start reports success but must leave the same mode active; && makes sure the
    // comparison happens after the call.
    EXPECT_EQ(dl::UiActions::Invoke("FreeDrive.Start") && FreeDriveMode::Active() == mode, true) << "one at a time";

    dl::Input& input = dl::Input::Get();
    input.SetKey(dl::Key::A, true);
    Step(90);
    input.SetKey(dl::Key::A, false);
    input.SetPointer({1100, 300}, true);  // the right half
    Step(30);
    EXPECT_TRUE(mode->Drift()->pressingRight);
    auto* flames = car->GetComponentInChildren<FlameEffect>();
    ASSERT_NE(flames, nullptr) << "a level-4 car has flames";
    EXPECT_EQ(flames->ExhaustPipeFlames[0]->emissionRate, 300) << "burning while steered";
    input.SetPointer({1100, 300}, false);
    Step(30);
    EXPECT_FALSE(mode->Drift()->pressingRight);
    EXPECT_EQ(flames->ExhaustPipeFlames[0]->emissionRate, 0);
    for (int i = 0; i < 4; ++i) EXPECT_GE(mode->Drift()->lastSkid[i], 0) << "wheel " << i << " lays marks";
    // The count is checked after 150 frames of driving, so tiles that piled up along the way would
    // show.
    EXPECT_EQ(mode->Ground().ActiveGroundTiles.size(), 25u);
    // The stored tile coordinates must match those worked out afresh from where the car is now.
    EXPECT_EQ(mode->Ground().CurrentCoordinates, mode->Ground().CoordinatesOf(car->transform.Position()));
    EXPECT_GT(dl::Vec3::Distance(car->transform.Position(), FreeDriveMode::kStart), 5) << "it drove";
    EXPECT_EQ(game->gameState, GameState::MainMenu) << "no state change";
    EXPECT_EQ(game->coins, 7);
    EXPECT_TRUE(Playing(sound->engineLowGasSource[0]));

    // A Ref turns empty once its object is destroyed, which a plain pointer could not show. The
    // step after the stop lets the destruction take place.
    dl::Ref<dl::SceneObject> gone = &mode->Object();
    ASSERT_TRUE(dl::UiActions::Invoke("FreeDrive.Stop"));
    Step();
    EXPECT_FALSE(gone);
    EXPECT_EQ(FreeDriveMode::Active(), nullptr);
    EXPECT_TRUE(levelCar->ActiveSelf());
    EXPECT_TRUE(canvas->ActiveSelf());
    EXPECT_EQ(follow->Car, levelCar);
    // A steering flag left set would steer the level's car once play goes on.
    EXPECT_FALSE(game->isPressingLeft || game->isPressingRight);
    EXPECT_FALSE(Playing(sound->engineLowGasSource[0]));
    EXPECT_EQ(game->gameState, GameState::MainMenu);
}

TEST_F(FreeDriveTest, EscapeEndsItAndWhatWasHiddenBeforeStaysHidden) {
    // Hidden before the start, so ending must restore the remembered state and not simply show
    // everything it set aside.
    canvas->SetActive(false);
    dl::SceneObject* tutorial = world->Instantiate("LevelTutorial", {0, 0, -5000}, dl::Quat::Identity());
    ASSERT_NE(FreeDriveMode::Begin(*world), nullptr);
    EXPECT_FALSE(tutorial->ActiveSelf()) << "a running tutorial would count the drifts";
    Step(5);
    dl::Input::Get().SetKey(dl::Key::Escape, true);
    Step();
    EXPECT_EQ(FreeDriveMode::Active(), nullptr);
    EXPECT_TRUE(tutorial->ActiveSelf());
    EXPECT_TRUE(levelCar->ActiveSelf());
    EXPECT_FALSE(canvas->ActiveSelf()) << "put back as it was";
}

TEST_F(FreeDriveTest, ACarIndexWithoutTemplateOrNoGameRefusesToStart) {
    // Only indices 0 and 1 have templates. The refusal has to come before anything is hidden, as
    // the next checks show.
    game->currentCarIndex = 9;
    EXPECT_EQ(FreeDriveMode::Begin(*world), nullptr);
    EXPECT_TRUE(levelCar->ActiveSelf()) << "nothing was set aside";
    EXPECT_TRUE(canvas->ActiveSelf());
    Step();
    GameData* saved = GameData::data;
    GameData::data = nullptr;
    EXPECT_EQ(FreeDriveMode::Begin(*world), nullptr);
    // Put back before TearDown. The check above is an EXPECT, which does not leave the test on
    // failure, so this line is still reached.
    GameData::data = saved;
}

TEST_F(FreeDriveTest, TheCommandLineStartWaitsForTheLoadingToFinish) {
    // Called before loading begins; the launcher object it leaves in the world does the waiting.
    FreeDriveMode::BeginWhenLoaded(*world);
    game->SetEnabled(true);  // its loading sequence runs: six steps 0.2 s apart
    // Loading takes 6 x 0.2 = 1.2 s. At 60 frames a second, 30 frames are 0.5 s and fall short,
    // while 90 are 1.5 s and are enough.
    Step(30);
    EXPECT_EQ(FreeDriveMode::Active(), nullptr) << "still loading";
    Step(60);
    EXPECT_NE(FreeDriveMode::Active(), nullptr);
    EXPECT_TRUE(world->Find("FreeDriveLauncher") == nullptr) << "the launcher has gone";
}
