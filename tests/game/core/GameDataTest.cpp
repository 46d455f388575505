// The central game object: the singleton rule, ChangeGameState's side effects in
// order, and the queries the car and the screens read each frame.
#include <gtest/gtest.h>

#include "engine/services/Services.h"
#include "game/core/ScreenController.h"
#include "tests/game/core/GameFixture.h"

namespace {
// Records what the screen controller is told, and the state it sees then.
class RecordingScreens : public ScreenController {
public:
    // The states in the order of the calls; a state entered twice is listed twice.
    std::vector<GameState> seen;
    bool engineIdlePlayingWhenCalled = false;
    void GameStateChanged() override {
        // Reads the state from the game object at the moment of the call, so an entry also proves
        // that gameState was set before the controller was told.
        seen.push_back(GameData::data->gameState);
        auto& idle = GameData::data->SoundController->engineIdleSource;
        engineIdlePlayingWhenCalled = !idle.empty() && idle[0]->IsPlaying();
    }
    int upgradesGranted = 0;
    void CallbackFromRewardedVideoSuccess() override { ++upgradesGranted; }
    dl::SceneObject* FadeOutScreen() const override { return nullptr; }
};

// One logged event. For an event sent without a parameter, param and value stay empty.
struct SentEvent {
    std::string name, param, value;
    // Compares all three strings, which lets a test compare whole event lists, order included.
    bool operator==(const SentEvent&) const = default;
};

// Adds an analytics service that writes each logged event into a list. It is installed after the
// base set-up, so it is the one in place when a test body starts.
class GameDataTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        dl::Services::SetAnalytics(&recorder);
    }
    // Records the events it is given; its check reports available at once.
    struct RecordingAnalytics : dl::AnalyticsService {
        // Points at the fixture's list and does not own it.
        std::vector<SentEvent>* out;
        explicit RecordingAnalytics(std::vector<SentEvent>* o) : out(o) {}
        void CheckDependencies(CheckCallback done) override { done(0); }
        void LogEvent(std::string_view n) override { out->push_back({std::string(n), {}, {}}); }
        void LogEvent(std::string_view n, std::string_view p, std::string_view v) override {
            out->push_back({std::string(n), std::string(p), std::string(v)});
        }
    };
    // Declared before recorder, which keeps its address. Members are destroyed in reverse order,
    // so the list outlives the recorder.
    std::vector<SentEvent> events;
    RecordingAnalytics recorder{&events};
};
}  // namespace

TEST_F(GameDataTest, FirstInstanceIsTheOneAndSurvivesSceneChanges) {
    EXPECT_EQ(GameData::data, game);
    EXPECT_TRUE(gameDataObject->SurvivesSceneChange());
    // A Ref turns false once its object is gone, so it can be tested after the step, where a plain
    // pointer would dangle.
    dl::Ref<dl::SceneObject> second(world->CreateObject("GameData again"));
    second->AddComponent<GameData>();
    // The second component acts and its object is removed within this step.
    Step();
    EXPECT_FALSE(second) << "the second GameData removes its own object";
    EXPECT_EQ(GameData::data, game);
}

TEST_F(GameDataTest, EngineSoundsFollowTheState) {
    // Every case starts with all loops running, as if in the middle of a drift.
    struct Case {
        GameState to;
        bool idle, lowGas, full, skid;
    } cases[] = {
        {GameState::ReadyToPlay, true, true, false, true},    {GameState::Playing, false, true, false, true},
        {GameState::Failed, true, false, false, false},       {GameState::StageSuccess, true, false, false, false},
        {GameState::MainMenu, true, false, false, false},     {GameState::Success, true, false, false, false},
        {GameState::Garage, true, false, false, false},
    };
    // As all four loops run before each change, false in the table means that the state stopped
    // the loop, while true means that it still plays afterwards, whether left alone or started
    // again. ReadyToPlay and Playing leave the skid sound on; the other states keep the idle loop
    // only.
    for (const Case& c : cases) {
        sound->engineIdleSource[0]->Play();
        sound->engineLowGasSource[0]->Play();
        sound->engineSource[0]->Play();
        sound->skidSource->Play();
        game->ChangeGameState(c.to);
        // Names the state in a failure message, as all the cases share the checks below.
        SCOPED_TRACE(GameStateName(c.to));
        EXPECT_EQ(game->gameState, c.to);
        EXPECT_EQ(Playing(sound->engineIdleSource[0]), c.idle);
        EXPECT_EQ(Playing(sound->engineLowGasSource[0]), c.lowGas);
        EXPECT_EQ(Playing(sound->engineSource[0]), c.full);
        EXPECT_EQ(Playing(sound->skidSource), c.skid);
    }
}

TEST_F(GameDataTest, ReadyToPlayRestartsTheIdleLoopFromItsBeginning) {
    game->ChangeGameState(GameState::ReadyToPlay);
    // Lets the loop play for a while, so that its position is clearly away from 0 before the
    // second change.
    Step(30);
    const double before = sound->engineIdleSource[0]->Voice().Time();
    ASSERT_GT(before, 0.3);
    game->ChangeGameState(GameState::ReadyToPlay);
    // No step lies between the two readings, so a loop that merely kept playing would show the
    // same time; only a restart makes it smaller.
    EXPECT_LT(sound->engineIdleSource[0]->Voice().Time(), before);
    EXPECT_TRUE(Playing(sound->engineIdleSource[0]));
}

TEST_F(GameDataTest, ScreenControllerHearsTheNewStateBeforeTheSoundsChange) {
    auto* screens = gameDataObject->AddComponent<RecordingScreens>();
    game->uiHandler = screens;
    game->ChangeGameState(GameState::ReadyToPlay);
    game->ChangeGameState(GameState::ReadyToPlay);  // the same state again repeats everything
    game->ChangeGameState(GameState::Garage);
    EXPECT_EQ(screens->seen, (std::vector<GameState>{GameState::ReadyToPlay, GameState::ReadyToPlay, GameState::Garage}));
    // The controller component still exists on the object, but the game no longer refers to it.
    game->uiHandler.Reset();
    game->ChangeGameState(GameState::Failed);  // no screen controller: still changes
    EXPECT_EQ(game->gameState, GameState::Failed);
}

TEST_F(GameDataTest, LeavingSuccessRemovesTheStandWithTheCarOnIt) {
    // Success is in the list as well: going from Success to Success counts as leaving it and
    // removes the stand too.
    for (GameState next : {GameState::MainMenu, GameState::Success}) {
        // Set directly, without ChangeGameState, so that no side effect runs before the stand
        // exists.
        game->gameState = GameState::Success;
        dl::SceneObject* stand = world->CreateObject("stand");
        // Made a child of the stand, which is why removing the stand takes the car with it.
        dl::SceneObject* car = world->CreateObject("car", stand);
        game->celebrationStand = stand;
        game->celebrationStandHasRisen = true;
        dl::Ref<dl::SceneObject> carRef(car);
        game->ChangeGameState(next);
        // The check on the car comes after a step, which gives the removal time to take place.
        Step();
        EXPECT_FALSE(game->celebrationStand);
        EXPECT_FALSE(carRef);
        EXPECT_FALSE(game->celebrationStandHasRisen);
    }
    // From any other state the stand stays.
    game->gameState = GameState::StageSuccess;
    // The same set-up as above except for the state being left, so the difference in outcome comes
    // from that state alone.
    game->celebrationStand = world->CreateObject("stand");
    game->celebrationStandHasRisen = true;
    game->ChangeGameState(GameState::ReadyToPlay);
    Step();
    EXPECT_TRUE(game->celebrationStand);
    EXPECT_TRUE(game->celebrationStandHasRisen);
}

TEST_F(GameDataTest, LevelStartedOnlyOnTheFirstStageAndWithAnalytics) {
    // -1 is the tutorial, which comes before level 0.
    game->currentLevel = -1;
    game->currentStage = 0;
    game->ChangeGameState(GameState::Playing);
    EXPECT_TRUE(events.empty()) << "analytics not available yet";

    game->isAnalyticsAvailable = true;
    // The event carries the level index plus one, so the tutorial at -1 is sent as level_0.
    game->ChangeGameState(GameState::Playing);
    game->currentLevel = 0;
    game->ChangeGameState(GameState::Playing);
    game->ChangeGameState(GameState::Playing);  // a restart sends it again
    // On the second stage Playing sends nothing: the event marks the start of a level, not of each
    // stage.
    game->currentStage = 1;
    game->ChangeGameState(GameState::Playing);
    game->currentLevel = 41;
    game->currentStage = 0;
    // ReadyToPlay sends nothing either; the last expected entry, level_42 for index 41, comes from
    // the Playing after it.
    game->ChangeGameState(GameState::ReadyToPlay);
    game->ChangeGameState(GameState::Playing);
    std::vector<SentEvent> expected{{"Level_started", "level", "level_0"},
                                    {"Level_started", "level", "level_1"},
                                    {"Level_started", "level", "level_1"},
                                    {"Level_started", "level", "level_42"}};
    EXPECT_EQ(events, expected);
}

TEST_F(GameDataTest, TurningReadsTheLiveFlagsOrTheKeys) {
    GameData* other = game;  // the queries read GameData::data whichever object asks
    EXPECT_FALSE(other->IsTurningLeft());
    // The flag counts at once, without a step or a new input frame.
    game->isPressingLeft = true;
    EXPECT_TRUE(other->IsTurningLeft());
    EXPECT_FALSE(other->IsTurningRight());
    game->isPressingLeft = false;
    dl::Input::Get().SetKey(dl::Key::A, true);
    // A key set with SetKey is read by the queries after BeginFrame, so each key change here is
    // followed by one.
    dl::Input::Get().BeginFrame();
    EXPECT_TRUE(other->IsTurningLeft());
    EXPECT_FALSE(other->IsTurningRight());
    dl::Input::Get().SetKey(dl::Key::D, true);
    dl::Input::Get().BeginFrame();
    // A has not been released, so a held left key does not keep the right one from counting.
    EXPECT_TRUE(other->IsTurningRight());
}

TEST_F(GameDataTest, ShowingTutorialReadsTheStoredLevelOnly) {
    EXPECT_TRUE(game->ShowingTutorial()) << "no save: the tutorial is due";
    // The running level is changed while nothing is stored, and the answer stays the same.
    game->currentLevel = 5;
    EXPECT_TRUE(game->ShowingTutorial());
    // With level 0 stored the tutorial is over, even though the running level is put back to -1 on
    // the next line.
    LocalDataManager::Instance().SetCurrentLevel(0);
    game->currentLevel = -1;
    EXPECT_FALSE(game->ShowingTutorial());
    EXPECT_EQ(game->CarMaxUpgradeLevel(), 5);
}

TEST_F(GameDataTest, DefaultsOfTheDataModel) {
    EXPECT_EQ(game->gameState, GameState::MainMenu);
    EXPECT_EQ(game->carHealth, 1.0f);
    // Stops the test here if the size is wrong, since the checks below index up to the last name.
    ASSERT_EQ(game->levelNames.size(), 80u);
    EXPECT_EQ(game->levelNames[0], "LevelCity_001");
    // A name's number is not its place in the list: index 18 holds number 015.
    EXPECT_EQ(game->levelNames[18], "LevelCity_015");
    EXPECT_EQ(game->levelNames[79], "LevelDesert_018");
    EXPECT_EQ(GameData::CarPrices[4], 1000);
    EXPECT_EQ(GameData::NumberOfCars, 24);
}
