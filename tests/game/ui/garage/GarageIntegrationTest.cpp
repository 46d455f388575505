// The garage in the whole game, headless: coins stored in the save file buy a car by
// the roulette, the bought car is selected, the garage is left, and a stage of the
// first level is won with that car; the save file then holds the purchase.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiActions.h"
#include "game/car/CarController3.h"
#include "game/save/SaveCommand.h"
#include "tests/game/ui/garage/GarageScene.h"

namespace fs = std::filesystem;
using nlohmann::json;

TEST(GarageInGame, ABoughtCarIsSelectedDrivenAndKeptInTheSaveFile) {
    const fs::path dir = fs::temp_directory_path() / ("dl_garage_game_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string save = (dir / "data.dat").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunSaveCommand({"save", "set", save, "--bool", "gdpr_asked=true", "--int", "currentlevel=0", "--int",
                              "coins=300"},
                             out, err),
              0);
    dl::Log::SetEchoToStderr(false);
    std::vector<std::string> errors;
    const int listener = dl::Log::AddListener([&](std::string_view text, bool isError) {
        if (isError) errors.emplace_back(text);
    });
    int bought = -1, coinsAtEnd = -1;
    bool levelWon = false;
    {
        GarageScene scene(DRIFTLINE_TEST_CONTENT_DIR, dir.string());
        ASSERT_TRUE(scene.ReachMainMenu());
        GameData* game = GameData::data;
        ASSERT_NE(scene.OpenGarage(), nullptr);
        scene.Frame();
        ASSERT_TRUE(dl::UiActions::Invoke("GarageUI.UnlockRandomCar"));
        for (int i = 0; i < 80; ++i) scene.Frame();
        bought = game->currentCarIndex;
        ASSERT_GT(bought, 0);
        ASSERT_LT(bought, 9);
        EXPECT_EQ(game->coins, 50);
        // Look at a locked car, then choose the bought one again and leave.
        const int locked = bought == 8 ? 7 : 8;
        ASSERT_TRUE(dl::UiActions::Invoke("GarageUI.SelectCarPreview(" + std::to_string(locked) + ")"));
        scene.Frame();
        ASSERT_TRUE(dl::UiActions::Invoke("GarageUI.SelectCarPreview(" + std::to_string(bought) + ")"));
        scene.Frame();
        scene.CloseGarage();
        scene.Frame();
        ASSERT_TRUE(game->currentCar);
        EXPECT_EQ(game->currentCar->GetComponent<CarController3>()->myCarIndex, bought);

        // The first level's first stage, driven as its route says.
        std::ifstream in(CONTENT_ROUTES_FILE);
        const json routes = json::parse(in);
        const json& route = routes["LevelCity_001"][0]["win"];
        game->ReadyTheGame();
        for (const json& part : route) {
            for (int f = 0; f < part[0].get<int>() && game->gameState != GameState::StageSuccess &&
                            game->gameState != GameState::Success;
                 ++f) {
                game->isPressingLeft = part[1] == "L";
                game->isPressingRight = part[1] == "R";
                scene.Frame();
            }
        }
        game->isPressingLeft = game->isPressingRight = false;
        EXPECT_TRUE(game->gameState == GameState::StageSuccess || game->gameState == GameState::Success);
        EXPECT_EQ(game->carHealth, 1.0f);
        EXPECT_EQ(game->currentCar->GetComponent<CarController3>()->myCarIndex, bought) << "the stage is won in it";
        coinsAtEnd = game->coins;
        levelWon = game->gameState == GameState::Success;
    }
    dl::Log::RemoveListener(listener);
    dl::Log::SetEchoToStderr(true);
    EXPECT_TRUE(errors.empty()) << errors.front();

    std::ostringstream dump, dumpErr;
    ASSERT_EQ(RunSaveCommand({"save", "dump", save}, dump, dumpErr), 0) << dumpErr.str();
    const json stored = json::parse(dump.str());
    EXPECT_EQ(stored["car"], std::to_string(bought));
    EXPECT_EQ(stored["carcost"], "500");
    // What is left after the purchase, and the stage's coins once a won level saves them.
    EXPECT_EQ(stored["coins"], std::to_string(levelWon ? coinsAtEnd : 50));
    EXPECT_GT(coinsAtEnd, 50);
    const json cars = json::parse(stored["cars"].get<std::string>())["array"];
    EXPECT_EQ(cars[0], 0);
    EXPECT_EQ(cars[bought], 0);
    int owned = 0;
    for (const json& c : cars) owned += c.get<int>() >= 0;
    EXPECT_EQ(owned, 2);
    fs::remove_all(dir);
}

TEST(GarageInGame, WhileTheGarageIsOpenTheLevelStaysUntouched) {
    const fs::path dir = fs::temp_directory_path() / ("dl_garage_idle_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream out, err;
    ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data.dat").string(), "--int", "currentlevel=0", "--int",
                              "coins=10"},
                             out, err),
              0);
    dl::Log::SetEchoToStderr(false);
    {
        GarageScene scene(DRIFTLINE_TEST_CONTENT_DIR, dir.string());
        ASSERT_TRUE(scene.ReachMainMenu());
        GameData* game = GameData::data;
        const int target = game->currentStageCoinTarget;
        // Pickups where preview cars wait: on a car's spot, and where a car taken off the stand goes.
        for (float x : {150.0f, 50.0f})
            ASSERT_NE(scene.world->Instantiate("pickups/Coin", {x, 1, 0.5f}, dl::Quat::Identity()), nullptr);
        scene.OpenGarage();
        for (int k = 0; k < 24; ++k) {
            ASSERT_TRUE(dl::UiActions::Invoke("GarageUI.SelectCarPreview(" + std::to_string(k) + ")"));
            for (int i = 0; i < 10; ++i) scene.Frame();
        }
        EXPECT_EQ(game->collectedCoinsInStage, 0) << "no preview car picks up the level's coins";
        EXPECT_EQ(game->coins, 10);
        EXPECT_EQ(game->currentStageCoinTarget, target);
        EXPECT_EQ(game->gameState, GameState::Garage);
    }
    dl::Log::SetEchoToStderr(true);
    fs::remove_all(dir);
}

// The stand view on every window shape: the camera sees the stand's top from above at
// the angle it was designed for (on an upright screen the stand view lies high, and a
// stand only moved up there was seen from below its top, its rim hiding the car), and
// the car stands in the middle of the stand view.
TEST(GarageInGame, TheStandIsSeenFromAboveOnEveryWindowShape) {
    const fs::path dir = fs::temp_directory_path() / ("dl_garage_view_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream out, err;
    ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data.dat").string(), "--bool", "gdpr_asked=true", "--int",
                              "currentlevel=0"},
                             out, err),
              0);
    dl::Log::SetEchoToStderr(false);
    struct Size {
        int width, height;
    };
    float designed = -1;
    for (Size s : {Size{1280, 720}, Size{1920, 1080}, Size{720, 1280}, Size{540, 960}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        dl::Input::Get().SetScreenSize(s.width, s.height);
        GarageScene scene(DRIFTLINE_TEST_CONTENT_DIR, dir.string());
        ASSERT_TRUE(scene.ReachMainMenu());
        dl::SceneObject* root = scene.OpenGarage();
        ASSERT_NE(root, nullptr);
        for (int i = 0; i < 10; ++i) scene.Frame();
        const dl::SceneObject* base = scene.world->Find(GarageUI::kStandName);
        const dl::Camera* camera = dl::Camera::Main();
        ASSERT_TRUE(base && camera);
        const dl::Vec3 up = base->transform.Rotation() * dl::Vec3{0, 1, 0};
        const dl::Vec3 toEye = (camera->GetTransform().Position() - base->transform.Position()).Normalized();
        const float elevation = std::asin(dl::Vec3::Dot(up, toEye)) / dl::kDeg2Rad;  // above the stand's top
        if (designed < 0) designed = elevation;  // the wide screen's view is the designed one
        EXPECT_GT(elevation, 10.0f);
        EXPECT_NEAR(elevation, designed, 3.0f);
        // The car's middle where the stand view's middle is.
        const dl::Vec3 carMiddle = base->transform.Position() + up * 0.7f;
        const dl::Vec3 seen = camera->WorldToScreenPoint(carMiddle, s.width, s.height);
        const dl::SceneObject* area = root->FindChild("StandArea");
        ASSERT_NE(area, nullptr);
        const dl::Vec3 centre = area->transform.Position();
        EXPECT_NEAR(seen.x, centre.x, s.width * 0.05f);
        EXPECT_NEAR(seen.y, centre.y, s.height * 0.05f);
    }
    dl::Log::SetEchoToStderr(true);
    fs::remove_all(dir);
}
