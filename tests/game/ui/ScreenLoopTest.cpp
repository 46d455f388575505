// A player's loop through the real screens, headless, by pointer alone: the main menu's
// PLAY, a crash and TRY AGAIN, the first stage won by holding the steering halves, the
// stage screen moving on by itself, the level won and NEXT LEVEL. Every press is a
// pointer press at the button's place on screen, found from the laid-out screen.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/SoundController.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"
#include "game/effects/SkidMarks.h"
#include "game/tutorial/TutorialScript.h"
#include "game/save/SaveCommand.h"
#include "tests/content/ContentFixture.h"

namespace {
using nlohmann::json;

// Drives the game one Step at a time: helpers write a save, load scene 0, put pointer or key
// states into Input, step, and then look at GameData, the widgets under UICanvas and the save
// file. A test writes its save before loading the scene, then waits for the menu and for the
// start-up screen to go before it clicks. World, input and GameData are shared by the helpers, so
// a pointer or key left down stays down for the next one.
class ScreenLoopTest : public contenttest::ContentFixture {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;

    // The base set-up runs first, so the screen size set here is the one the test runs with; the
    // steering points below are fractions of the same size.
    void SetUp() override {
        ContentFixture::SetUp();
        dl::Input::Get().SetScreenSize(kWidth, kHeight);
    }

    // Runs the save command in-process on the test's own data.dat. The sets are flag and value
    // pairs, such as "--int", "coins=30". A failed ASSERT here leaves only this helper, and the
    // test itself goes on.
    void Save(const std::vector<std::string>& sets) {
        std::vector<std::string> args{"save", "set", (dataDir / "data.dat").string()};
        args.insert(args.end(), sets.begin(), sets.end());
        std::ostringstream out, err;
        ASSERT_EQ(RunSaveCommand(args, out, err), 0) << err.str();
    }
    json Dump() {
        std::ostringstream out, err;
        // EXPECT rather than ASSERT, because a function that returns a value can't use ASSERT. If
        // the command failed and printed nothing, the parse below throws. Numbers come back as
        // strings, so callers compare with "2" and not 2.
        EXPECT_EQ(RunSaveCommand({"save", "dump", (dataDir / "data.dat").string()}, out, err), 0) << err.str();
        return json::parse(out.str());
    }

    // Falls back to MainMenu while there is no GameData, so this alone can't tell a loaded menu
    // from a game that hasn't started.
    GameState State() const { return GameData::data ? GameData::data->gameState : GameState::MainMenu; }
    // Checks GameData as well as the state, or waiting for MainMenu would succeed at once through
    // State's fallback. It takes no step if the state is already there, and the last check counts
    // a state reached on the final frame.
    bool WaitFor(GameState state, int frames) {
        for (int i = 0; i < frames && !(GameData::data && State() == state); ++i) Step();
        return GameData::data && State() == state;
    }

    // The middle of a shown widget in screen pixels, as the pointer would reach it.
    dl::Vec2 CentreOf(const std::string& path) {
        // Laid out anew before the position is read, so a widget made or moved since the last
        // frame is found where it now belongs.
        dl::UiSystem::Get().Layout();
        dl::SceneObject* o = world->Find("UICanvas/" + path);
        EXPECT_NE(o, nullptr) << path << " is not on screen";
        // EXPECT doesn't stop the function, so a missing widget needs this return before it is
        // dereferenced. The point lies off the screen.
        if (!o) return {-1, -1};
        const dl::Vec3 p = o->transform.Position();
        return {p.x, p.y};
    }
    // Press and release each get a frame of their own, so the UI sees the pointer go down and then
    // up. A click therefore costs two frames, and the tests read its result straight after it.
    void Click(const std::string& path) {
        const dl::Vec2 at = CentreOf(path);
        dl::Input::Get().SetPointer(at, true);
        Step();
        dl::Input::Get().SetPointer(at, false);
        Step();
    }

    // Holds the screen halves as a route says ("L", "R" or "-" for so many frames) until
    // the game leaves Playing.
    void Drive(const json& route) {
        dl::Input& input = dl::Input::Get();
        // The middle of each half across: x is 320 for left and 960 for right, with y at 288 for
        // both.
        const dl::Vec2 left{kWidth * 0.25f, kHeight * 0.4f}, right{kWidth * 0.75f, kHeight * 0.4f};
        // A stage begins in ReadyToPlay, which isn't Playing either. Without this flag the drive
        // would end on any frame before the car has set off.
        bool started = false;
        for (const json& part : route) {
            // Each part is a pair of frame count and key, so [91, "-"] lets go for 91 frames.
            const std::string key = part[1];
            for (int f = 0; f < part[0].get<int>(); ++f) {
                // Letting go keeps the pointer where it was and only lifts it. Any key other than
                // "-" and "L" steers right.
                if (key == "-") input.SetPointer(input.PointerPosition(), false);
                else input.SetPointer(key == "L" ? left : right, true);
                Step();
                started = started || State() == GameState::Playing;
                if (started && State() != GameState::Playing) {
                    // Lifted before returning, so that the held steering pointer doesn't carry
                    // over into the screen that has just opened.
                    input.SetPointer(input.PointerPosition(), false);
                    return;
                }
            }
        }
        // Reached when the route runs out before the game leaves Playing. No step follows, so the
        // game sees the release on the caller's next frame.
        input.SetPointer(input.PointerPosition(), false);
    }

    void Press(dl::Key key) {
        dl::Input::Get().SetKey(key, true);
        Step();
        dl::Input::Get().SetKey(key, false);
        Step();
    }
    // Goes by whether the object can be found under the canvas, not by its colour or alpha.
    bool Shown(const std::string& path) { return world->Find("UICanvas/" + path) != nullptr; }
    // From a stored level with the notice seen, through the start-up screen to the menu.
    void StartAt(int level) {
        // The stored level counts from zero: StartAt(1) opens what the screens call LEVEL 2.
        Save({"--int", "currentlevel=" + std::to_string(level), "--bool", "gdpr_asked=true"});
        world->LoadScene(0);
        ASSERT_TRUE(WaitFor(GameState::MainMenu, 400));
        for (int i = 0; i < 300 && world->Find("UICanvas/StartUpScreen"); ++i) Step();
    }
    // Holds the right half for `frames` frames (the drive starts with the first).
    void HoldRight(int frames) {
        // Presses for the given frames whatever the state becomes, unlike Drive, then spends one
        // more frame on the release: HoldRight(30) takes 31.
        for (int i = 0; i < frames; ++i) {
            dl::Input::Get().SetPointer({kWidth * 0.75f, kHeight * 0.4f}, true);
            Step();
        }
        dl::Input::Get().SetPointer({kWidth * 0.75f, kHeight * 0.4f}, false);
        Step();
    }
    // Needs a loaded game with a current car; neither pointer is checked.
    dl::Vec3 CarAt() const { return GameData::data->currentCar->transform.Position(); }
    static int SkidPoints() {
        int n = 0;
        // Counts only marks with some intensity, so cleared entries that stay in the array don't
        // count and the result can fall to 0.
        for (const MarkSection& m : SkidMarks::Instance->skidmarks) n += m.Intensity > 0;
        return n;
    }

    static json Routes(const std::string& level) {
        std::ifstream in(CONTENT_ROUTES_FILE);
        // For a level the file doesn't have, the lookup gives a null value of size 0, which a size
        // check on the routes catches.
        return json::parse(in)[level];
    }
};
}  // namespace

TEST_F(ScreenLoopTest, MenuCrashRestartStageAndLevelByPointer) {
    // The 30 coins are the known start that the check after the win compares with.
    Save({"--int", "currentlevel=1", "--bool", "gdpr_asked=true", "--int", "coins=30"});
    const json routes = Routes("LevelCity_002");
    // One entry for each stage; the indexing of routes below relies on both being there.
    ASSERT_EQ(routes.size(), 2u);
    world->LoadScene(0);
    ASSERT_TRUE(WaitFor(GameState::MainMenu, 400));
    for (int i = 0; i < 300 && world->Find("UICanvas/StartUpScreen"); ++i) Step();
    EXPECT_EQ(world->Find("UICanvas/StartUpScreen"), nullptr) << "the start-up screen fades and removes itself";

    Click("MainMenu/Play");
    ASSERT_EQ(State(), GameState::ReadyToPlay);
    EXPECT_NE(world->Find("UICanvas/GameUI"), nullptr) << "the HUD is up";
    EXPECT_EQ(world->Find("UICanvas/MainMenu"), nullptr);

    Drive(routes[0]["crash"]);
    ASSERT_EQ(State(), GameState::Failed);
    EXPECT_NE(world->Find("UICanvas/CrashUI/RestartUI/TryAgain"), nullptr) << "first stage: restart only";
    EXPECT_EQ(world->Find("UICanvas/CrashUI/ContinueUI"), nullptr);
    // Read after the crash, so the HUD is compared with whatever the run left and not with a fixed
    // number.
    const int coinsAfterCrash = GameData::data->coins;
    Click("CrashUI/RestartUI/TryAgain");
    ASSERT_EQ(State(), GameState::ReadyToPlay);
    EXPECT_EQ(GameData::data->carHealth, 1.0f);
    // What the HUD shows after the restart: a full bar and the coins as they are.
    EXPECT_EQ(world->Find("UICanvas/GameUI/HealthBar")->GetComponent<dl::Slider>()->Value(), 1.0f);
    EXPECT_EQ(world->Find("UICanvas/GameUI/Coins/Amount")->GetComponent<dl::Text>()->GetText(),
              std::to_string(coinsAfterCrash));

    Drive(routes[0]["win"]);
    ASSERT_EQ(State(), GameState::StageSuccess);
    ASSERT_TRUE(WaitFor(GameState::ReadyToPlay, 600)) << "the stage screen moves on by itself";
    // Stages count from zero, so 1 is the second stage, and its mark sits under Pip1.
    EXPECT_EQ(GameData::data->currentStage, 1);
    Step();
    EXPECT_NE(world->Find("UICanvas/LevelInfo/Stages2/Pip1/Mark"), nullptr) << "the level bar marks the second stage";
    EXPECT_EQ(world->Find("UICanvas/LevelInfo/LevelNumber")->GetComponent<dl::Text>()->GetText(), "LEVEL 2");

    Drive(routes[1]["win"]);
    ASSERT_EQ(State(), GameState::Success);
    Step();
    const int coins = GameData::data->coins;
    EXPECT_GT(coins, 30);
    json saved = Dump();
    EXPECT_EQ(saved["currentlevel"], "2") << "the success screen stores the next level as it opens";
    EXPECT_EQ(saved["coins"], std::to_string(coins));

    Click("SuccessUI/NextLevelOption/NextLevel");
    ASSERT_EQ(State(), GameState::MainMenu);
    EXPECT_EQ(GameData::data->currentLevel, 2);
    // Still 2 after the click: the success screen had already stored the next level, and the
    // button must not move it on a second time.
    EXPECT_EQ(Dump()["currentlevel"], "2");
    Step(5);
    EXPECT_NE(world->Find("UICanvas/MainMenu/Play"), nullptr);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ScreenLoopTest, TheKeysPlayPauseAndOpenTheSettings) {
    Save({"--int", "currentlevel=0", "--bool", "gdpr_asked=true"});
    world->LoadScene(0);
    ASSERT_TRUE(WaitFor(GameState::MainMenu, 400));
    // The start-up screen must still be up here, or the Enter below would prove nothing about it
    // holding keys back.
    ASSERT_TRUE(Shown("StartUpScreen"));
    Press(dl::Key::Enter);
    EXPECT_EQ(State(), GameState::MainMenu) << "no key reaches the menu through the start-up screen";
    for (int i = 0; i < 300 && world->Find("UICanvas/StartUpScreen"); ++i) Step();
    auto press = [&](dl::Key key) { Press(key); };
    press(dl::Key::Escape);
    EXPECT_NE(world->Find("UICanvas/SettingsView"), nullptr) << "Escape in the menu opens the settings";
    press(dl::Key::Enter);
    EXPECT_EQ(world->Find("UICanvas/SettingsView"), nullptr) << "and Enter closes them";
    EXPECT_EQ(State(), GameState::MainMenu);
    press(dl::Key::GamepadA);
    EXPECT_EQ(State(), GameState::ReadyToPlay) << "A plays";
    press(dl::Key::Escape);
    EXPECT_NE(world->Find("UICanvas/PauseUI"), nullptr) << "Escape in the HUD pauses";
    EXPECT_TRUE(world->Frozen());
    press(dl::Key::Escape);
    EXPECT_EQ(world->Find("UICanvas/PauseUI"), nullptr) << "and again resumes";
    EXPECT_FALSE(world->Frozen());
    // Pausing is separate from the game state: the freeze comes and goes while the state stays
    // ReadyToPlay.
    EXPECT_EQ(State(), GameState::ReadyToPlay);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ScreenLoopTest, ThePauseScreenFreezesTheDriveAndEveryWayOutOfItWorks) {
    StartAt(1);
    Click("MainMenu/Play");
    HoldRight(30);
    ASSERT_EQ(State(), GameState::Playing);
    // Read again after the level restart below, so this relies on the same GameData living through
    // it.
    GameData* game = GameData::data;

    Press(dl::Key::Escape);
    ASSERT_TRUE(Shown("PauseUI")) << "Escape while driving pauses instead of leaving for the menu";
    EXPECT_FALSE(Shown("PauseUI/Panel/TutorialNote"));
    EXPECT_EQ(world->Find("UICanvas/PauseUI/Panel/Where")->GetComponent<dl::Text>()->GetText(),
              "LEVEL 2  \u00b7  STAGE 1 OF 2");
    const dl::Vec3 stopped = CarAt();
    const double clock = world->Time();
    // 180 frames are 3 s at 60 frames a second, longer than the objective's 2 s, so a timer that
    // ran on during the pause would show in the alpha below.
    Step(180);
    EXPECT_EQ(CarAt(), stopped) << "the car stands while paused";
    EXPECT_EQ(world->Time(), clock);
    EXPECT_EQ(world->Find("UICanvas/GameUI/ObjectiveText")->GetComponent<dl::Text>()->color.a, 1)
        << "the objective's 2 s wait for the drive, not for the pause";
    EXPECT_EQ(State(), GameState::Playing);

    Click("PauseUI/Settings");
    EXPECT_TRUE(Shown("SettingsView")) << "the gear opens the settings over the pause";
    // With two screens open, one Enter closes only the upper one.
    Press(dl::Key::Enter);
    EXPECT_FALSE(Shown("SettingsView"));
    EXPECT_TRUE(Shown("PauseUI")) << "closing them goes back to the pause";
    Click("PauseUI/Panel/Resume");
    EXPECT_FALSE(Shown("PauseUI"));
    Step(10);
    EXPECT_NE(CarAt(), stopped) << "resumed, the car drives on";

    world->ApplicationPause(true);  // the window loses focus
    // Focus is lost and regained with no frame between, so the pause screen has to open within
    // these calls and stay after focus returns.
    world->ApplicationPause(false);
    ASSERT_TRUE(Shown("PauseUI")) << "and the game waits on the pause screen";
    Click("PauseUI/Panel/RestartLevel");
    EXPECT_EQ(State(), GameState::ReadyToPlay);
    EXPECT_FALSE(Shown("PauseUI"));
    EXPECT_FALSE(world->Frozen());
    EXPECT_EQ(game->currentStage, 0);

    // Paused, the drift's sound stops; resumed with the key still held, it sounds again.
    // (The stage's winning line: a tap that ends the first drift, then a drift right.)
    SoundController* sound = game->SoundController.Get();
    dl::Input& input = dl::Input::Get();
    // The same timing as the pointer routes, given by keys: A for 3 frames, nothing for 91, then
    // D.
    input.SetKey(dl::Key::A, true);
    Step(3);
    input.SetKey(dl::Key::A, false);
    Step(91);
    input.SetKey(dl::Key::D, true);
    Step(30);
    ASSERT_EQ(State(), GameState::Playing);
    EXPECT_TRUE(sound->IsPlayingSkid());
    // Press touches only Escape, so D stays down through the pause and the resume, as the sound
    // check needs.
    Press(dl::Key::Escape);
    EXPECT_FALSE(sound->IsPlayingSkid());
    Press(dl::Key::Enter);
    EXPECT_FALSE(Shown("PauseUI"));
    EXPECT_TRUE(sound->IsPlayingSkid());
    // Let go before the next pause, so the key isn't still held in the menu.
    input.SetKey(dl::Key::D, false);

    Press(dl::Key::Escape);
    Click("PauseUI/Panel/Menu");
    EXPECT_EQ(State(), GameState::MainMenu);
    EXPECT_FALSE(Shown("PauseUI"));
    EXPECT_FALSE(world->Frozen());
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ScreenLoopTest, AnEarlyCrashHidesTheObjectiveAndRestartsLeaveNoOldSkidMarks) {
    StartAt(1);
    Click("MainMenu/Play");
    // The pointer is kept through the crash and the restart, so the test relies on the HUD keeping
    // the same text object.
    dl::Text* objective = world->Find("UICanvas/GameUI/ObjectiveText")->GetComponent<dl::Text>();
    EXPECT_EQ(objective->color.a, 1);
    // Into the first drift of the stage's winning line, its trails down, and a wreck at
    // 2.4 s, while the objective is still fading.
    Drive(json::array({json::array({3, "L"}), json::array({91, "-"}), json::array({50, "R"})}));
    ASSERT_EQ(State(), GameState::Playing);
    ASSERT_GT(SkidPoints(), 0);
    // Wrecked by a direct call, so the crash falls on this exact frame and doesn't depend on where
    // the car is.
    GameData::data->currentCar->GetComponent<CarController3>()->DestroyCar(nullptr);  // a wall
    Step();
    ASSERT_EQ(State(), GameState::Failed);
    EXPECT_TRUE(Shown("GameUI/ObjectiveText"));
    EXPECT_TRUE(Shown("CrashUI"));
    EXPECT_EQ(objective->color.a, 0) << "the objective does not stay over the crash screen";

    Click("CrashUI/RestartUI/TryAgain");
    EXPECT_EQ(SkidPoints(), 0) << "a restarted stage starts on clean ground";
    EXPECT_EQ(objective->color.a, 1) << "and says again what to do";

    Drive(json::array({json::array({3, "L"}), json::array({91, "-"}), json::array({120, "R"})}));
    // Marks must exist before the restart, or the zero below would hold without anything having
    // been cleared.
    ASSERT_GT(SkidPoints(), 0);
    GameData::data->currentCar->GetComponent<CarController3>()->DestroyCar(nullptr);
    Step();
    Click("CrashUI/RestartUI/RestartLevel");
    EXPECT_EQ(SkidPoints(), 0) << "so does a restarted level";

    Drive(json::array({json::array({3, "L"}), json::array({91, "-"}), json::array({120, "R"})}));
    ASSERT_GT(SkidPoints(), 0);
    // Called by its action name, because no success screen is open here to offer the button. No
    // step follows, so the marks must be gone when the call returns.
    ASSERT_TRUE(dl::UiActions::Invoke("UIHandler.NextLevel"));
    EXPECT_EQ(SkidPoints(), 0) << "and a new level";
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ScreenLoopTest, ACrateStageOfAGeneratedLevelAsksForTheBoxes) {
    const json routes = Routes("LevelCity_003");  // coins first, crates on the second stage
    // Level 2 counted from zero is the third, which matches the routes of LevelCity_003.
    StartAt(2);
    Click("MainMenu/Play");
    dl::Text* objective = world->Find("UICanvas/GameUI/ObjectiveText")->GetComponent<dl::Text>();
    EXPECT_EQ(objective->GetText(), "Collect all the\ncoins!");
    Drive(routes[0]["win"]);
    ASSERT_EQ(State(), GameState::StageSuccess);
    ASSERT_TRUE(WaitFor(GameState::ReadyToPlay, 600));
    // Read through the pointer taken on the first stage: the next stage rewrites the same text
    // object.
    EXPECT_EQ(objective->GetText(), "Break all the\nboxes!");
    EXPECT_EQ(objective->color.a, 1);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(ScreenLoopTest, TheFirstRunsNoticeComesBeforeTheTutorialAndEscapePausesIt) {
    world->LoadScene(0);  // no save: the first run
    // Without a save the game goes straight to Playing, with no menu to wait for.
    ASSERT_TRUE(WaitFor(GameState::Playing, 600));
    for (int i = 0; i < 300 && world->Find("UICanvas/StartUpScreen"); ++i) Step();
    auto* tutorial = world->FindComponent<TutorialScript>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(Shown("GDPRDialog")) << "the data notice is up over the tutorial";
    // Five seconds of frames, far more than the welcome's timer may show below.
    Step(300);
    EXPECT_EQ(tutorial->TutorialStatus, TutorialScript::TutorialState::TutorialStarted);
    const float waited = tutorial->tutorialStateTimer;
    EXPECT_LT(waited, 1) << "the welcome waits for the notice";
    Press(dl::Key::Escape);  // what the notice takes as its answer
    EXPECT_FALSE(Shown("GDPRDialog"));
    EXPECT_EQ(State(), GameState::Playing) << "its answer leaves the tutorial's state alone";
    Step(30);
    EXPECT_GT(tutorial->tutorialStateTimer, waited) << "and the welcome goes on";

    // The first Escape was used up by the notice; with that gone, the same key reaches the pause.
    Press(dl::Key::Escape);
    ASSERT_TRUE(Shown("PauseUI")) << "Escape pauses the tutorial as it pauses a level";
    EXPECT_FALSE(Shown("PauseUI/Panel/RestartLevel")) << "no level to restart";
    EXPECT_FALSE(Shown("PauseUI/Panel/Menu"));
    EXPECT_TRUE(Shown("PauseUI/Panel/TutorialNote")) << "but a word on how to drift";
    EXPECT_EQ(world->Find("UICanvas/PauseUI/Panel/Where")->GetComponent<dl::Text>()->GetText(), "TUTORIAL");
    const float paused = tutorial->tutorialStateTimer;
    Step(60);
    // Compared exactly, since a frozen timer must not move at all in those 60 frames.
    EXPECT_EQ(tutorial->tutorialStateTimer, paused);
    Press(dl::Key::Enter);
    EXPECT_FALSE(Shown("PauseUI"));
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_EQ(TakeErrors(), "");
}
