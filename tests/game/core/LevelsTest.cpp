// Levels and stages: which template a level index builds, the stage lists of
// named and endless levels, coin targets and what a pickup does at the target.
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/ui/ScreenNotice.h"
#include "tests/game/core/GameFixture.h"
#include "tests/support/FakeContentArrival.h"

namespace {
// Writes cars and levels as JSON templates, lets CreateTheLevel pick and build one, and reads the
// result from currentStages, currentStageCoinTarget and currentCar. Templates and the lists that
// name them must be in place before that call, and a Step after it lets the replaced objects go.
// From there the tests play a level through: CollectCoinInStage up to the target, then
// SetNextStage. The last test uses a FakeContentArrival to hold a template back, so that the build
// has to wait for it.
class LevelsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The scene's placeholder level, with the tutorial's start marker.
        placeholder = world->CreateObject("level");
        placeholder->SetTag("level");
        // The z of 100 shows in the tests whether something was placed at the placeholder or at a
        // position of its own.
        placeholder->transform.SetPosition({0, 0, 100});
    }
    // A text that does not parse fails the test and leaves this helper only; the test body goes on
    // without the template.
    void AddTemplate(const std::string& name, const std::string& text) {
        std::string error;
        auto t = dl::TemplateLibrary::Parse(name, text, name + ".json", error);
        ASSERT_TRUE(t) << error;
        world->Templates().Add(std::move(t));
    }
    // A stage with a start marker and `coins` pickups tagged "coin".
    static std::string Stage(const std::string& nameOrTag, bool byTag, int coins) {
        // Endless levels find their stages by tag, named ones by name. With byTag set the same
        // text is written twice, first as the name and then as the tag.
        std::string s = "{\"name\": \"" + nameOrTag + "\"" + (byTag ? ", \"tag\": \"" + nameOrTag + "\"" : "") +
                        ", \"children\": [{\"name\": \"start\", \"tag\": \"carmain\"}";
        for (int i = 0; i < coins; ++i) s += ", {\"name\": \"c" + std::to_string(i) + "\", \"tag\": \"coin\"}";
        return s + "]}";
    }
    // One stage per entry, numbered from 1: {1, 3} gives stage1 with one coin and stage2 with
    // three.
    void NamedLevel(const std::string& name, std::vector<int> coinsPerStage) {
        std::string children;
        for (size_t i = 0; i < coinsPerStage.size(); ++i)
            children += (i ? "," : "") + Stage("stage" + std::to_string(i + 1), false, coinsPerStage[i]);
        AddTemplate(name, "{\"name\": \"" + name + "\", \"tag\": \"level\", \"children\": [" + children + "]}");
    }
    // Endless template `index` with `variants[k]` variants of stage k+1, named "E<index>_s<k>_v<v>".
    void EndlessLevel(int index, std::vector<int> variants) {
        std::string children;
        for (size_t k = 0; k < variants.size(); ++k)
            for (int v = 0; v < variants[k]; ++v) {
                std::string tag = "stage" + std::to_string(k + 1);
                std::string s = Stage(tag, true, 1);
                // find returns the first match, which is the name, so the tag stays. Variant 2 of
                // stage 1 in template 2 is then named E2_s1_v2 but still tagged stage1, like its
                // sister variants.
                s.replace(s.find(tag), tag.size(), "E" + std::to_string(index) + "_s" + std::to_string(k + 1) + "_v" + std::to_string(v));
                children += (children.empty() ? "" : ",") + s;
            }
        const std::string name = "endless/E" + std::to_string(index);
        AddTemplate(name, "{\"name\": \"" + name + "\", \"tag\": \"level\", \"children\": [" + children + "]}");
        // The template takes the next free place in the list, so calls must come in the order 0,
        // 1, 2 for index to match that place.
        game->endlessLevelTemplates.push_back({name});
    }
    void WithCar() {
        AddTemplate("cars/Plain", R"({"name": "Plain", "tag": "carmain"})");
        game->carTemplates = {{"cars/Plain"}};
    }
    dl::SceneObject* placeholder = nullptr;
};
}  // namespace

TEST_F(LevelsTest, IndexEightyWithThreeEndlessTemplatesBuildsTheThirdOnLapTwentySix) {
    WithCar();
    // These two only fill places 0 and 1; their names would show a wrong choice of template.
    EndlessLevel(0, {1, 1, 1, 1});
    EndlessLevel(1, {1, 1, 1, 1});
    EndlessLevel(2, {3, 2, 2, 4});
    // The 80 named levels are 0 to 79, so this is the first endless index.
    game->currentLevel = 80;  // 80 mod 3 = 2, 80 div 3 = 26
    game->CreateTheLevel();
    Step();
    ASSERT_EQ(game->currentStages.size(), 4u);
    // lap 26: variant 26 mod 3 = 2, 26 mod 2 = 0, 0, 26 mod 4 = 2.
    EXPECT_EQ(game->currentStages[0]->Name(), "E2_s1_v2");
    EXPECT_EQ(game->currentStages[1]->Name(), "E2_s2_v0");
    EXPECT_EQ(game->currentStages[2]->Name(), "E2_s3_v0");
    EXPECT_EQ(game->currentStages[3]->Name(), "E2_s4_v2");
    EXPECT_TRUE(game->currentStages[0]->ActiveSelf());
    EXPECT_FALSE(game->currentStages[1]->ActiveSelf());
    EXPECT_EQ(game->currentStage, 0);
    EXPECT_EQ(game->currentStageCoinTarget, 1) << "only the chosen first variant's coin is active";
    EXPECT_TRUE(game->currentCar);
    EXPECT_NEAR(game->currentCar->transform.Position().z, 100, 1e-4) << "placed where the placeholder stood";
    // Searched by name, as the built level carries the same tag but another name.
    EXPECT_EQ(world->Find("level"), nullptr) << "the placeholder is gone";
}

TEST_F(LevelsTest, OneStageLevelEndsInSuccessAndSavesTheCoins) {
    WithCar();
    NamedLevel("LevelCity_001", {2});
    game->currentLevel = 0;
    game->CreateTheLevel();
    Step();
    ASSERT_EQ(game->currentStages.size(), 1u);
    EXPECT_EQ(game->currentStageCoinTarget, 2);
    // The total is set by hand and CollectCoinInStage does not add to it: after two pickups the
    // stored value is still 7.
    game->coins = 7;
    game->isPressingLeft = true;
    game->CollectCoinInStage(1);
    // One coin of two: below the target neither the state nor the steering flag changes.
    EXPECT_NE(game->gameState, GameState::Success);
    EXPECT_TRUE(game->isPressingLeft);
    game->CollectCoinInStage(1);
    EXPECT_EQ(game->gameState, GameState::Success);
    EXPECT_FALSE(game->isPressingLeft);
    EXPECT_EQ(LocalDataManager::Instance().Coins(), 7);
    // A pickup after the target repeats the change and stores the coins again.
    game->coins = 9;
    // The count is now 3 against a target of 2, so reaching the target is not tested for equality.
    game->CollectCoinInStage(1);
    EXPECT_EQ(game->gameState, GameState::Success);
    EXPECT_EQ(LocalDataManager::Instance().Coins(), 9);
}

TEST_F(LevelsTest, StagesFollowEachOtherAndTheLastOneEndsTheLevel) {
    WithCar();
    NamedLevel("LevelCity_001", {1, 3});
    game->currentLevel = 0;
    game->CreateTheLevel();
    Step();
    ASSERT_EQ(game->currentStages.size(), 2u);
    EXPECT_FALSE(game->currentStages[1]->ActiveSelf());
    // One coin completes stage 1. As another stage follows, the state becomes StageSuccess and not
    // Success.
    game->CollectCoinInStage(1);
    EXPECT_EQ(game->gameState, GameState::StageSuccess);
    dl::Ref<dl::SceneObject> firstCar = game->currentCar;
    // Completing a stage does not open the next one; this call switches the stages, counts the new
    // target and replaces the car.
    game->SetNextStage();
    Step();
    EXPECT_EQ(game->currentStage, 1);
    EXPECT_FALSE(game->currentStages[0]->ActiveSelf());
    EXPECT_TRUE(game->currentStages[1]->ActiveSelf());
    EXPECT_EQ(game->currentStageCoinTarget, 3);
    EXPECT_EQ(game->collectedCoinsInStage, 0);
    EXPECT_FALSE(firstCar) << "a new car stands on the new stage's marker";
    EXPECT_TRUE(game->currentCar);
    game->SetNextStage();  // on the last stage: nothing changes
    EXPECT_EQ(game->currentStage, 1);
    EXPECT_EQ(game->currentStageCoinTarget, 3);
}

TEST_F(LevelsTest, MissingNamedLevelFallsBackToTheFirstAndNoPlaceholderBuildsNothing) {
    WithCar();
    // The only level template in the world, so the single stage found below can come from nowhere
    // else.
    NamedLevel("LevelCity_001", {1});
    game->levelNames[5] = "LevelNowhere_006";  // no such template
    game->currentLevel = 5;
    game->CreateTheLevel();
    Step();
    EXPECT_EQ(game->currentStages.size(), 1u);
    EXPECT_TRUE(game->currentCar);

    // Now the level object is the built level; remove it and nothing is built.
    world->Destroy(world->FindWithTag("level"));
    Step();
    // Taken before the call, so that a car replaced by mistake would turn it false.
    dl::Ref<dl::SceneObject> car = game->currentCar;
    game->CreateTheLevel();
    Step();
    EXPECT_TRUE(car) << "no level tagged \"level\": nothing happens, not even to the car";
}

TEST_F(LevelsTest, TutorialIsPlacedBesideThePlaceholderWithACar) {
    WithCar();
    AddTemplate("LevelTutorial", R"({"name": "LevelTutorial", "position": [0, 0, -40],
        "children": [{"name": "start", "tag": "carmain"}]})");
    game->currentLevel = -1;
    game->CreateTheLevel();
    Step();
    EXPECT_NE(world->FindWithTag("level"), nullptr) << "the placeholder stays";
    ASSERT_TRUE(game->currentCar);
    // The tutorial keeps the z of -40 from its own template; a named level would stand at the
    // placeholder's 100.
    EXPECT_NEAR(game->currentCar->transform.Position().z, -40, 1e-4);
    EXPECT_TRUE(game->currentStages.empty());
}

TEST_F(LevelsTest, SavedProgressDoesNotMoveTheRunningLevel) {
    game->currentLevel = -1;
    // Writes the store only. The running level stays at -1, yet the tutorial no longer counts as
    // due, because that question is answered from the store.
    game->SaveGameProgress(0);
    EXPECT_EQ(game->currentLevel, -1);
    EXPECT_EQ(LocalDataManager::Instance().CurrentLevel(), 0);
    EXPECT_FALSE(game->ShowingTutorial());
    // Moves the running level from -1 to 0 and stores it, so both agree again.
    game->IncreaseTheLevel();
    EXPECT_EQ(game->currentLevel, 0);
    EXPECT_EQ(LocalDataManager::Instance().CurrentLevel(), 0);
}

TEST_F(LevelsTest, AStageWithoutPickupsIsCompleteAtOnce) {
    // Called without building a level: no coin is found, the target is 0, and 0 collected coins
    // already meet it.
    game->SetCoinTargets();
    EXPECT_EQ(game->currentStageCoinTarget, 0);
    EXPECT_TRUE(game->IsLoadedStageComplete());
}

TEST_F(LevelsTest, ALevelOnItsWayIsWaitedForSaysWhyItsDownloadFailedAndIsBuiltWhenHere) {
    dltest::FakeContentArrival arrival;
    // Marks LevelB's file as still on its way, which is different from a missing template: the
    // game waits instead of falling back to the first level.
    arrival.coming = {"/LevelB.json"};
    WithCar();
    NamedLevel("LevelA", {1});
    game->levelNames = {"LevelA", "LevelB"};
    game->currentLevel = 1;
    game->CreateTheLevel();
    Step();
    EXPECT_EQ(world->FindWithTag("level"), placeholder) << "the old level stays while the new one comes";
    EXPECT_TRUE(game->IsLevelComing());
    ASSERT_EQ(arrival.hurried.size(), 1u);
    EXPECT_NE(arrival.hurried[0].find("LevelB.json"), std::string::npos);
    // The notice counts from 1, so index 1 reads as level 2.
    EXPECT_EQ(dl::ScreenNotice::Text(), "Loading level 2…");
    // The flag is kept but not acted on during the wait; the same press counts again once the
    // level stands.
    game->isPressingLeft = true;
    EXPECT_FALSE(game->IsTurningLeft()) << "steering waits for the level";

    arrival.problem = "the server answered 503";
    Step();
    EXPECT_EQ(dl::ScreenNotice::Text(), "Loading level 2: the download failed (the server answered 503). Trying again…");
    game->RestartTheLevel();  // asked for again while it comes: still one wait, no stand-in level
    Step();
    EXPECT_EQ(world->FindWithTag("level"), placeholder);
    // The file is asked for once, however often the level is requested during the wait.
    EXPECT_EQ(arrival.hurried.size(), 1u);

    // Added before the arrival is reported, so the template is there when the game stops waiting.
    // Its three coins tell it from LevelA with one.
    NamedLevel("LevelB", {3});
    arrival.coming.clear();
    Step(2);
    EXPECT_FALSE(game->IsLevelComing());
    EXPECT_EQ(world->Find("level"), nullptr) << "the placeholder is replaced";
    EXPECT_EQ(game->currentStageCoinTarget, 3) << "LevelB itself, not the first level in its place";
    EXPECT_TRUE(game->currentCar);
    EXPECT_EQ(dl::ScreenNotice::Text(), "");
    EXPECT_TRUE(game->IsTurningLeft());
    // The message is built only if the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}
