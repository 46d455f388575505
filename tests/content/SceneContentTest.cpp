// The two scenes hold what the code looks for: the loading screen with its slider
// and spinner; the level placeholder, the skid-mark builder, the main camera with the
// chase camera and the listener, GameData with every car, endless template, stand
// and clip it needs, and the UI canvas. And the first run's tutorial hands over to
// the first level with the car on that level's start and no stray start marker.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/audio/SoundController.h"
#include "game/car/CameraControl.h"
#include "game/core/GameData.h"
#include "game/core/LoadingScreen.h"
#include "game/effects/SkidMarks.h"
#include "tests/content/ContentFixture.h"

namespace contenttest {
namespace {

namespace fs = std::filesystem;

// Both helpers work on the fixture's world. Some tests load a scene directly to look at what it
// holds, while the tutorial test enters through StartTheGame to see what the running game makes of
// it.
class SceneContentTest : public ContentFixture {
protected:
    // Runs from the loading scene into the game scene and through its loading sequence.
    void StartTheGame() {
        world->LoadScene(0);
        // The loading scene has to switch to scene 1 by itself. The wait ends on the first frame
        // where that has happened and gives up after 600; the 150 frames after it are for the game
        // scene's own loading sequence.
        for (int i = 0; i < 600 && world->ActiveSceneIndex() != 1; ++i) Step();
        ASSERT_EQ(world->ActiveSceneIndex(), 1);
        Step(150);
        ASSERT_NE(GameData::data, nullptr);
    }
    // Returns all matches instead of the first, so that a test can tell one object from several.
    // The pointers belong to the world and are good only while their objects live.
    std::vector<dl::SceneObject*> Tagged(const char* tag) {
        std::vector<dl::SceneObject*> out;
        world->FindAllWithTag(tag, out);
        return out;
    }
};

TEST_F(SceneContentTest, LoadingSceneShowsItsProgressOnASliderAndTurnsASpinner) {
    world->LoadScene(0);
    // Two frames run before the checks, so that what the components set up while waking or
    // starting counts as well.
    Step(2);
    LoadingScreen* loading = world->FindComponent<LoadingScreen>();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->progressSlider) << "no slider below the LoadingScreen object";
    EXPECT_TRUE(loading->progressSlider->fillRect) << "the slider has no fill";
    ASSERT_TRUE(loading->rotatingImage);
    EXPECT_NE(loading->rotatingImage->texture, nullptr);
    EXPECT_NE(dl::Camera::Main(), nullptr);

    dl::SceneObject* canvas = world->Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->GetComponent<dl::Canvas>(), nullptr);
    EXPECT_NE(canvas->GetComponent<dl::UiRect>(), nullptr);
    dl::SceneObject* title = canvas->FindChild("Title");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->GetComponent<dl::Text>(), nullptr);
    EXPECT_EQ(title->GetComponent<dl::Text>()->GetText(), "DRIFTLINE");

    // The angle is copied before the three frames and compared for inequality alone, so the
    // spinner's speed and direction may change without breaking the test. Only z is compared, the
    // turn within the plane of the screen.
    const dl::Vec3 before = loading->rotatingImage->GetTransform().LocalEulerAngles();
    Step(3);
    const dl::Vec3 after = loading->rotatingImage->GetTransform().LocalEulerAngles();
    EXPECT_NE(before.z, after.z) << "the spinner does not turn";
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(SceneContentTest, GameSceneHoldsEverythingGameDataAndTheCarLookFor) {
    world->LoadScene(1);
    Step();
    std::vector<dl::SceneObject*> levels = Tagged("level");
    // FindWithTag returns a single object, so a second one tagged "level" would leave it open
    // which level the callers get.
    ASSERT_EQ(levels.size(), 1u);

    dl::SceneObject* marks = world->Find("Skidmarks");
    ASSERT_NE(marks, nullptr);
    // Instance is static and shared by the whole process, so it must be compared with this scene's
    // own component; a non-null check would also accept one from another world.
    EXPECT_EQ(SkidMarks::Instance, marks->GetComponent<SkidMarks>());
    EXPECT_NE(marks->GetComponent<dl::MeshFilter>(), nullptr);
    EXPECT_NE(marks->GetComponent<dl::MeshRenderer>(), nullptr);
    EXPECT_NE(marks->GetComponent<SkidMarks>()->skidmarksMaterial, nullptr);

    std::vector<dl::SceneObject*> cameras = Tagged("MainCamera");
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_EQ(cameras[0]->Name(), "Main Camera");
    EXPECT_NE(cameras[0]->GetComponent<dl::Camera>(), nullptr);
    EXPECT_NE(cameras[0]->GetComponent<CameraControl>(), nullptr);
    EXPECT_NE(cameras[0]->GetComponent<dl::AudioListener>(), nullptr);
    EXPECT_NE(world->FindComponent<dl::Light>(), nullptr);

    std::vector<dl::SceneObject*> canvases = Tagged("uicanvas");
    ASSERT_EQ(canvases.size(), 1u);
    EXPECT_NE(canvases[0]->GetComponent<dl::Canvas>(), nullptr);

    GameData* game = world->FindComponent<GameData>();
    ASSERT_NE(game, nullptr);
    EXPECT_NE(game->Object().GetComponent<SoundController>(), nullptr) << "SoundController must sit beside GameData";
    // The position in this list is what currentCarIndex refers to, so the order is checked along
    // with the names. Index 0 must be cars/Car01 and index 23 cars/Car24.
    ASSERT_EQ(game->carTemplates.size(), 24u);
    for (size_t i = 0; i < game->carTemplates.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "cars/Car%02zu", i + 1);
        EXPECT_EQ(game->carTemplates[i].name, expected);
        // A matching name does not prove that the template can be had, so Get() is asked for it
        // too.
        EXPECT_NE(game->carTemplates[i].Get(), nullptr) << expected;
    }
    std::vector<std::string> endless;
    for (const std::string& name : TemplateNamesIn("endless")) endless.push_back(name);
    ASSERT_GE(game->endlessLevelTemplates.size(), 6u);
    // The order matters as much as the contents: PlaythroughTest reckons a level as lap *
    // templates + t, so moving an entry changes which template a level number means. The equal
    // sizes also keep endless.at(i) within range.
    ASSERT_EQ(game->endlessLevelTemplates.size(), endless.size());
    for (size_t i = 0; i < game->endlessLevelTemplates.size(); ++i) {
        EXPECT_EQ(game->endlessLevelTemplates[i].name, endless.at(i));
        EXPECT_NE(game->endlessLevelTemplates[i].Get(), nullptr);
    }
    EXPECT_NE(game->celebrationStandTemplate.Get(), nullptr);
    ASSERT_TRUE(game->previewCarsObject);
    EXPECT_EQ(game->previewCarsObject->Name(), "PreviewCars");
    EXPECT_EQ(TakeErrors(), "");
}

// Compares the names held by SoundController with the .wav files on disk, in both directions: a
// name without a file and a file without a name both fail.
TEST_F(SceneContentTest, SoundControllerNamesEveryClipOfTheContentAndNoOther) {
    world->LoadScene(1);
    SoundController* sound = world->FindComponent<SoundController>();
    ASSERT_NE(sound, nullptr);
    // A vector, not a set, so that repeated names survive until the count is checked below.
    std::vector<std::string> named;
    for (const auto* list : {&sound->engineSFX, &sound->engineLowGasSFX, &sound->engineIdleSFX, &sound->carhitSFX,
                             &sound->carhitConeSFX, &sound->musicSFX})
        named.insert(named.end(), list->begin(), list->end());
    for (const std::string* one :
         {&sound->skidSFX, &sound->explodeSFX, &sound->crashSFX, &sound->boxShatterSFX, &sound->CoinSFX})
        named.push_back(*one);
    std::set<std::string> files;
    // Names in the code carry no extension, so the stem is compared: coin.wav counts as coin.
    // Files with another extension are passed over.
    for (const auto& entry : fs::directory_iterator(fs::path(DRIFTLINE_TEST_CONTENT_DIR) / "sounds"))
        if (entry.path().extension() == ".wav") files.insert(entry.path().stem().string());
    EXPECT_EQ(std::set<std::string>(named.begin(), named.end()), files);
    // The set comparison above cannot see repeats. If one clip were named twice the sets would
    // still be equal, but named would hold one entry more than files.
    EXPECT_EQ(named.size(), files.size()) << "a clip is named twice";
    // The two tracks are told apart by index, so their order is fixed here; the size is asserted
    // first because both entries are read.
    ASSERT_EQ(sound->musicSFX.size(), 2u);
    EXPECT_EQ(sound->musicSFX[0], "music_menu");
    EXPECT_EQ(sound->musicSFX[1], "music_win");
}

TEST_F(SceneContentTest, FirstRunTutorialHandsOverToTheFirstLevelWithOneStartMarker) {
    StartTheGame();
    GameData* game = GameData::data;
    // The tutorial runs as level -1, ahead of index 0, the first entry among the levels.
    ASSERT_EQ(game->currentLevel, -1);
    EXPECT_EQ(game->gameState, GameState::Playing);
    ASSERT_TRUE(game->currentCar);
    // The car took the tutorial's start; nothing else tagged "carmain" is left.
    EXPECT_EQ(Tagged("carmain"), std::vector<dl::SceneObject*>{game->currentCar.Get()});
    ASSERT_TRUE(game->previewCarsObject);
    EXPECT_EQ(game->previewCarsObject->Children().size(), 24u);
    // Of the cars' templates only the driven one's is kept once the gallery stands.
    for (int i = 0; i < static_cast<int>(game->carTemplates.size()); ++i) {
        // Checked in both directions: Holds must be true for the index of the driven car and false
        // for the other 23, so a template kept too long fails just like one dropped too early.
        EXPECT_EQ(world->Templates().Holds(game->carTemplates[i].name), i == game->currentCarIndex) << i;
    }

    // The level is set directly and no frame is stepped after CreateTheLevel, so the checks below
    // see what that call alone leaves behind.
    game->currentLevel = 0;
    game->CreateTheLevel();
    ASSERT_TRUE(game->currentCar);
    // The tutorial's level carried this tag too, so the name check also shows that the search no
    // longer finds the old one.
    dl::SceneObject* level = world->FindWithTag("level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Name(), "LevelCity_001");
    dl::SceneObject* stage1 = level->FindChild("stage1");
    ASSERT_NE(stage1, nullptr);
    const dl::Vec3 start = stage1->transform.Position();
    const dl::Vec3 car = game->currentCar->transform.Position();
    // The car must stand on the position of stage1 in the ground plane. Its height is not
    // compared, so it may sit above or below the marker.
    EXPECT_NEAR(car.x, start.x, 1e-3);
    EXPECT_NEAR(car.z, start.z, 1e-3);
    // Neither the tutorial's car nor the new level's start marker may still be found, and this
    // without a frame in between to finish any removal.
    EXPECT_EQ(Tagged("carmain"), std::vector<dl::SceneObject*>{game->currentCar.Get()});
    EXPECT_GT(game->currentStageCoinTarget, 0);
    EXPECT_EQ(TakeErrors(), "");
}

}  // namespace
}  // namespace contenttest
