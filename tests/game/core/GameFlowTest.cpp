// The operations the result screens and the garage call: restarting a level,
// moving on to the next one (to the menu or to the garage), changing the car, the
// celebration stand, and the rewarded continue of a crashed stage with its
// failure paths, on the local ad network.
#include <gtest/gtest.h>

#include <deque>

#include "engine/core/Template.h"
#include "engine/services/LocalAdNetwork.h"
#include "engine/services/Services.h"
#include "game/core/ScreenController.h"
#include "tests/game/core/GameFixture.h"

namespace {
// Calls the game's level, car and ad operations on two tiny levels and two cars that the fixture
// parses from JSON text, and checks the state, level and car they leave. A controller attached to
// the game object lists every state change, so a test can tell which state followed and how often.
// Most checks come after a Step, since replaced objects are gone only then. The ad test gives each
// case its own LocalAdNetwork, subscribes the game to it before Init and unsubscribes at the end.
class CountingScreens : public ScreenController {
public:
    std::vector<GameState> states;
    void GameStateChanged() override { states.push_back(GameData::data->gameState); }
    void CallbackFromRewardedVideoSuccess() override {}
    dl::SceneObject* FadeOutScreen() const override { return nullptr; }
    // Tells one change into a state from two, which the final gameState cannot show.
    int Count(GameState s) const { return static_cast<int>(std::count(states.begin(), states.end(), s)); }
};

class GameFlowTest : public GameFixture {
protected:
    void SetUp() override {
        // The world, the game and its object come from the base set-up, so it has to run first.
        GameFixture::SetUp();
        screens = gameDataObject->AddComponent<CountingScreens>();
        game->uiHandler = screens;
        for (const char* name : {"A", "B"})
            Add("cars/" + std::string(name), std::string(R"({"name": "Car)") + name + R"(", "tag": "carmain"})");
        // The order matters: index 0 builds CarA and index 1 builds CarB.
        game->carTemplates = {{"cars/A"}, {"cars/B"}};
        // Two named levels of one stage each, with their pickups and start markers.
        game->levelNames = {"First", "Second"};
        // Each level has a single coin, so its coin target is 1, and its start marker has no
        // position of its own, so it stands at the level's origin.
        for (const char* name : {"First", "Second"})
            Add(name, std::string(R"({"name": ")") + name + R"(", "tag": "level", "children": [{"name": "stage1",
                   "children": [{"name": "start", "tag": "carmain"}, {"name": "c", "tag": "coin"}]}]})");
        // Building a level replaces the object tagged "level"; without one CreateTheLevel would do
        // nothing.
        world->CreateObject("placeholder")->SetTag("level");
    }
    // Returns nothing because ASSERT_TRUE leaves the function on failure; a text that does not
    // parse fails the test and adds no template.
    void Add(const std::string& name, const std::string& text) {
        std::string error;
        auto t = dl::TemplateLibrary::Parse(name, text, name + ".json", error);
        ASSERT_TRUE(t) << error;
        world->Templates().Add(std::move(t));
    }
    std::string LevelName() const {
        dl::SceneObject* level = world->FindWithTag("level");
        // Empty when no level stands, so that a comparison fails instead of reading through null.
        return level ? level->Name() : "";
    }
    // Belongs to the game object it was added to; the fixture only reads it.
    CountingScreens* screens = nullptr;
    // Ad networks the cases put in place, one each; they outlive the world, whose
    // GameData lets go of the last one's events when it ends.
    std::deque<dl::LocalAdNetwork> adNetworks;
};
}  // namespace

TEST_F(GameFlowTest, RestartAndNextLevelStoreTheLevelAndNameTheStateThatFollows) {
    using Op = void (*)(GameData&);
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        Op op;
        int level;         // currentLevel and the stored level afterwards
        const char* built;
        GameState state;
    } cases[] = {
        {"RestartTheLevel", [](GameData& g) { g.RestartTheLevel(); }, 0, "First", GameState::ReadyToPlay},
        {"SetTheNextLevel", [](GameData& g) { g.SetTheNextLevel(); }, 1, "Second", GameState::MainMenu},
        {"SetTheNextLevelAndGoToGarage", [](GameData& g) { g.SetTheNextLevelAndGoToGarage(); }, 1, "Second",
         GameState::Garage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left both the stored and the running level at 1, so each case
        // sets both back to 0.
        LocalDataManager::Instance().SetCurrentLevel(0);
        game->currentLevel = 0;
        game->CreateTheLevel();
        Step();
        ASSERT_EQ(LevelName(), "First");
        game->gameState = GameState::Success;
        // Not 0, so that the check for 0 below proves a reset.
        game->collectedCoinsInStage = 1;
        // A Ref, so that it turns false when the old car is destroyed.
        dl::Ref<dl::SceneObject> oldCar = game->currentCar;
        // Drops the states caused by building the first level; what follows belongs to the
        // operation alone.
        screens->states.clear();
        c.op(*game);
        Step();
        EXPECT_EQ(game->currentLevel, c.level);
        EXPECT_EQ(LocalDataManager::Instance().CurrentLevel(), c.level);
        EXPECT_EQ(LevelName(), c.built);
        // The whole list is compared: the operation changes the state once and passes through no
        // other state on its way.
        EXPECT_EQ(screens->states, std::vector<GameState>{c.state});
        EXPECT_EQ(game->currentStage, 0);
        EXPECT_EQ(game->collectedCoinsInStage, 0);
        EXPECT_EQ(game->currentStageCoinTarget, 1);
        EXPECT_FALSE(oldCar);
        EXPECT_TRUE(game->currentCar) << "a new car on the new level's start";
    }
}

TEST_F(GameFlowTest, ChangeTheCarPutsTheChosenModelOnTheStartAndLinksTheCamera) {
    dl::SceneObject* spot = world->CreateObject("start");
    spot->SetTag("carmain");
    // A position and a heading away from the defaults, so that a car or marker left at the origin
    // would be noticed.
    spot->transform.SetPositionAndRotation({4, 0, 7}, dl::Quat::Euler(0, 90, 0));
    game->currentCarIndex = 1;
    // Below full, to show that a new car also restores the health.
    game->carHealth = 0.3f;
    game->ChangeTheCar();
    Step();
    dl::SceneObject* car = game->currentCar.Get();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Name(), "CarB");
    EXPECT_EQ(game->carHealth, 1.0f);
    EXPECT_NEAR(dl::Vec3::Distance(car->transform.Position(), {4, 0, 7}), 0, 1e-4f);
    // The spot itself is replaced by the car, so its place and heading live on in carStartMarker.
    ASSERT_TRUE(game->carStartMarker);
    EXPECT_NEAR(dl::Vec3::Distance(game->carStartMarker->transform.Position(), {4, 0, 7}), 0, 1e-4f);
    EXPECT_NEAR(game->carStartMarker->transform.EulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(camera->Car.Get(), car);
    EXPECT_EQ(world->FindWithTag("carmain"), car) << "the spot made way for the car, which carries the tag";

    // Without a start spot there is nothing to change.
    car->SetTag("Untagged");
    game->currentCarIndex = 0;
    game->ChangeTheCar();
    EXPECT_EQ(game->currentCar.Get(), car);
}

TEST_F(GameFlowTest, TheCelebrationStandRisesUnderTheCarWhichRidesOnIt) {
    game->LaunchCarCelebration();  // no template, no car: nothing
    EXPECT_FALSE(game->celebrationStand);
    // Added only now, so that the call above meets a game without a stand and the next one a game
    // without a car.
    Add("Stand", R"({"name": "Stand"})");
    game->celebrationStandTemplate = {"Stand"};
    game->LaunchCarCelebration();  // no car yet
    EXPECT_FALSE(game->celebrationStand);

    dl::SceneObject* car = world->CreateObject("car");
    // The heading of 30 degrees matters for the last check: a car that kept its numbers as local
    // ones under the turned stand would end up somewhere else.
    car->transform.SetPositionAndRotation({3, 0, -2}, dl::Quat::Euler(0, 30, 0));
    game->currentCar = car;
    game->LaunchCarCelebration();
    dl::SceneObject* stand = game->celebrationStand.Get();
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->Name(), "Stand");
    EXPECT_NEAR(dl::Vec3::Distance(stand->transform.Position(), {3, 0, -2}), 0, 1e-4f);
    EXPECT_NEAR(stand->transform.EulerAngles().y, 30, 1e-3f);
    EXPECT_EQ(car->Parent(), stand);
    EXPECT_NEAR(dl::Vec3::Distance(car->transform.Position(), {3, 0, -2}), 0, 1e-4f) << "the car keeps its place";
}

TEST_F(GameFlowTest, TheRewardedContinueIsGrantedOnceAndOnlyForAWatchedVideo) {
    struct Case {
        const char* name;
        // Left empty, the options describe a network that has a video and shows it to the end.
        dl::LocalAdNetworkOptions ads;
        bool closeEarly;
        bool granted;
        const char* logged;  // a line the failure leaves, or null
    } cases[] = {
        {"watched, rewarded first", {}, false, true, nullptr},
        {"watched, closed first", {.rewardedBeforeClosed = false}, false, true, nullptr},
        {"closed before the end", {}, true, false, nullptr},
        {"show failed", {.failShow = true}, false, false, "Video RewardedVideoAdShowFailedEvent: "},
        {"no video available", {.available = false}, false, false, "Video RewardedVideoAdShowFailedEvent: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A deque keeps its elements in place as it grows, so the networks of earlier cases stay
        // valid where they are.
        dl::LocalAdNetwork& ads = adNetworks.emplace_back();  // a fresh network: no subscriber of the last case
        dl::Services::SetAds(&ads);
        dl::LocalAdNetworkOptions options = c.ads;
        // Availability is reported only after this delay, so the flag has to come from the
        // network's event and not from Init itself.
        options.availabilityDelaySeconds = 0.1f;
        ads.SetOptions(options);
        // Left over from the case before, these flags could hide a subscription or an availability
        // event that never came.
        game->areAdCallbacksEnabled = false;
        game->rewardedVideoAvailability = false;
        // Subscribed before Init, so that the first availability report is not missed.
        game->RegisterToAdEvents();
        ads.Init("0000ffff", {dl::AdUnit::RewardedVideo});
        Step(10);
        EXPECT_EQ(game->rewardedVideoAvailability, c.ads.available);

        // The player crashed in a later stage: the wreck stands off the start.
        game->currentLevel = 0;
        game->CreateTheLevel();
        Step();
        // Only the number changes; the level has one stage. It lets the check below tell a
        // continue from a restart, which would set 0.
        game->currentStage = 1;
        dl::SceneObject* wreck = game->currentCar.Get();
        ASSERT_NE(wreck, nullptr);
        // Far from the start, so that a car put back there can be told from the wreck.
        wreck->transform.SetPosition({40, 0, 40});
        game->carHealth = 0;
        game->gameState = GameState::Failed;
        // Cleared together with the log lines, so the counts and the search below cover only this
        // request.
        screens->states.clear();
        infoLines.clear();

        game->ShowRewardedVideoAd(RewardedPlacement::RewardedStageContinue);
        // Thirty steps stop in the middle of the video so it can be closed early; 300 let it run
        // to its end.
        Step(c.closeEarly ? 30 : 300);
        if (c.closeEarly) {
            ads.CloseVideoEarly();
            Step(300);
        }
        // A watched video brings both a rewarded and a closed event, in either order, and the two
        // together must give exactly one continue.
        EXPECT_EQ(screens->Count(GameState::ReadyToPlay), c.granted ? 1 : 0);
        EXPECT_EQ(game->gameState, c.granted ? GameState::ReadyToPlay : GameState::Failed);
        EXPECT_EQ(game->carHealth, c.granted ? 1.0f : 0.0f);
        ASSERT_TRUE(game->currentCar);
        // Only the address is compared, as the wreck may already be destroyed and must not be
        // read.
        EXPECT_EQ(game->currentCar.Get() == wreck, !c.granted) << "a new car only for a reward";
        if (c.granted) {
            EXPECT_LT(game->currentCar->transform.Position().Magnitude(), 1e-3f);
        }
        EXPECT_EQ(game->currentStage, 1) << "the continue keeps the stage";
        EXPECT_GT(LocalDataManager::Instance().RewardedShownLifetime(), 0) << "every request is counted";
        if (c.logged) {
            bool found = false;
            // rfind with position 0 matches only at the start of the line, so the text after the
            // prefix is free to vary.
            for (const std::string& l : infoLines) found |= l.rfind(c.logged, 0) == 0;
            EXPECT_TRUE(found) << c.logged;
        }
        // Ends this network's subscription before the next case registers with another one.
        game->DeRegisterToAdEvents();
    }
}
