// Start-up: the loading screen's own steps up to "Loading complete" before its
// scene goes; GameData's six-step loading sequence with its pauses, the progress
// values that reach the bar and the Android and iOS branches; the analytics
// check completing on another thread, also after GameData is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/render/RenderSettings.h"
#include "engine/services/AdNetwork.h"
#include "engine/services/HapticsService.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "engine/ui/Slider.h"
#include "game/core/LoadingScreen.h"
#include "game/core/ScreenController.h"
#include "game/effects/FadeOut.h"
#include "tests/game/core/GameFixture.h"
#include "tests/support/FakeContentArrival.h"

namespace {
// Everything the loading sequence calls, in one list: "state:MainMenu",
// "userid", "init:KEY:units", "haptics:on", "check", "progress:0.4".
std::vector<std::string>* gEvents = nullptr;
// An event is dropped while gEvents is null, as it is before SetUp and once TearDown has finished,
// so a fake called outside that span writes nowhere.
void Record(const std::string& e) {
    if (gEvents) gEvents->push_back(e);
}

class RecordingAds : public dl::AdNetwork {
public:
    // Only the presence of an id is recorded, which lets the expected lists stay fixed whatever
    // the id is.
    void SetUserId(std::string_view id) override { Record(id.empty() ? "userid:none" : "userid"); }
    void Init(std::string_view key, const std::vector<dl::AdUnit>& units) override {
        std::string u;
        // The enum values are joined without a separator, so units with the values 0, 1 and 2 read
        // "012".
        for (dl::AdUnit a : units) u += std::to_string(static_cast<int>(a));
        Record("init:" + std::string(key) + ":" + u);
    }
    void SetConsent(bool) override {}
    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo(std::string_view) override {}
    void OnApplicationPause(bool) override {}
};

// Keeps the completion for the test to deliver, from whichever thread it likes.
class HeldAnalytics : public dl::AnalyticsService {
public:
    // The callback is stored and not called here, so the check stays open until a test calls
    // `pending` with a status. A second check would replace the callback of the first.
    void CheckDependencies(CheckCallback done) override {
        Record("check");
        pending = std::move(done);
    }
    void LogEvent(std::string_view n) override { events.emplace_back(n); }
    // The parameter and its value are dropped; the tests here compare event names alone.
    void LogEvent(std::string_view n, std::string_view, std::string_view) override { events.emplace_back(n); }
    CheckCallback pending;
    std::vector<std::string> events;
};

class RecordingHaptics : public dl::HapticsService {
public:
    void SetEnabled(bool on) override {
        Record(on ? "haptics:on" : "haptics:off");
        enabled = on;
    }
    bool Enabled() const override { return enabled; }
    void LightImpact() override {}
    void HeavyImpact() override {}
    bool enabled = false;
};

class RecordingScreens : public ScreenController {
public:
    dl::Ref<dl::SceneObject> fadeScreen;
    // The state is read from GameData::data at the moment of the call, so GameData must still
    // exist when this runs.
    void GameStateChanged() override { Record(std::string("state:") + GameStateName(GameData::data->gameState)); }
    void CallbackFromRewardedVideoSuccess() override {}
    dl::SceneObject* FadeOutScreen() const override { return fadeScreen.Get(); }
};

class LoadingTest : public GameFixture {
protected:
    // This also runs in the middle of a test, where the platform cases rebuild the fixture for
    // each row, so the lists are cleared by hand. The fakes are installed before
    // GameFixture::SetUp so that they are in place for anything built there.
    void SetUp() override {
        events.clear();
        progressTimes.clear();
        gEvents = &events;
        dl::Services::SetAds(&ads);
        dl::Services::SetAnalytics(&analytics);
        dl::Services::SetHaptics(&haptics);
        GameFixture::SetUp();
        std::vector<std::string> problems;
        // The two keys differ so that the recorded "init:" event shows which of them was chosen.
        dl::Settings::SetCurrent(dl::Settings::Parse(R"({"adAppKeyAndroid": "aaaaaaaa", "adAppKeyOther": "0000ffff"})",
                                                     "test", problems));
        // What the game scene holds: the level placeholder, the canvas with its
        // screen controller and the start-up screen with its progress bar.
        world->CreateObject("level")->SetTag("level");
        dl::SceneObject* canvas = world->CreateObject("Canvas");
        canvas->SetTag("uicanvas");
        screens = canvas->AddComponent<RecordingScreens>();
        dl::SceneObject* fade = world->CreateObject("StartUpScreen", canvas);
        fade->AddComponent<FadeOut>();
        slider = world->CreateObject("Progress", fade)->AddComponent<dl::Slider>();
        screens->fadeScreen = fade;
        // A single template, which is why the step test expects exactly one preview car.
        game->carTemplates = {{"cars/TestCar"}};
    }
    // The base class is taken down while gEvents still points at the list. The pointer is cleared
    // last, before the list can go away with the fixture.
    void TearDown() override {
        GameFixture::TearDown();
        dl::Settings::SetCurrent({});
        gEvents = nullptr;
    }
    // Starts GameData as the game scene does and runs `seconds` of frames,
    // recording each new value of the progress bar with the time it appeared.
    void Load(float seconds = 1.5f) {
        // Enabling the component starts the sequence. A second Load in the same test carries on
        // from where the first stopped, but measures its times from its own start.
        game->SetEnabled(true);
        const double start = world->Time();
        // Starting from the present value keeps the bar's initial position out of the events.
        float last = slider->Value();
        for (int frame = 0; frame < seconds / kDt; ++frame) {
            Step();
            // The bar is sampled after the frame, so its event follows the calls made during that
            // frame. A value replaced within the same frame, or set again unchanged, leaves no
            // event.
            if (slider && slider->Value() != last) {
                last = slider->Value();
                char text[32];
                // %g prints six significant digits and no trailing zeros, so the float nearest 0.4
                // becomes "0.4" and 1.0 becomes "1", the spellings used in the expected lists.
                std::snprintf(text, sizeof text, "progress:%g", last);
                Record(text);
                progressTimes.push_back(world->Time() - start);
            }
        }
    }

    // gEvents points at this list between SetUp and TearDown.
    std::vector<std::string> events;
    std::vector<double> progressTimes;
    RecordingAds ads;
    // The fake belongs to the fixture and not to the world, so the completion it holds can outlive
    // GameData.
    HeldAnalytics analytics;
    RecordingHaptics haptics;
    RecordingScreens* screens = nullptr;
    dl::Ref<dl::Slider> slider;
};
}  // namespace

TEST_F(LoadingTest, StepsRunInOrderAPauseApartAndOnlyTheLaterProgressValuesReachTheBar) {
    // A stored level makes this a returning player. The first-run test leaves it unset and ends in
    // Playing instead of MainMenu.
    LocalDataManager::Instance().SetCurrentLevel(0);
    LocalDataManager::Instance().SetCurrentCarCost(0);
    Load();
    // Since a progress event is added at the end of its frame, whatever is listed after one
    // happened in a later frame: the main menu comes at least a frame after 0.4 was shown.
    EXPECT_EQ(events, (std::vector<std::string>{"progress:0.4", "state:MainMenu", "progress:0.6", "userid",
                                                "init:0000ffff:012", "progress:0.9", "check", "progress:1"}));
    // Steps 2 to 6 each follow a pause of 0.2 s; the bar first hears of step 3.
    ASSERT_EQ(progressTimes.size(), 4u);
    // The expected times are 0.4, 0.6, 0.8 and 1.0 s. The tolerance of two and a half frames
    // allows for pauses that end on a whole frame.
    for (size_t i = 0; i < progressTimes.size(); ++i)
        EXPECT_NEAR(progressTimes[i], 0.4 + 0.2 * i, 2.5 * kDt) << "progress value " << i;
    EXPECT_TRUE(game->currentCar) << "step 2 built the level and the car";
    EXPECT_EQ(game->gameState, GameState::MainMenu);
    EXPECT_EQ(game->carCost, 250);
    EXPECT_EQ(LocalDataManager::Instance().CurrentCarCost(), 250) << "a stored price of 0 is replaced";
    EXPECT_EQ(game->previewCarObjects.size(), 1u);
    EXPECT_TRUE(game->previewCarObjects[0]);
}

TEST_F(LoadingTest, TheRestOfTheContentIsAskedForOnceTheMainMenuShowsTheNextLevelFirst) {
    dltest::FakeContentArrival arrival;
    LocalDataManager::Instance().SetCurrentLevel(3);
    // By 0.5 s the bar has had its first value, at about 0.4 s, and the next one at about 0.6 s is
    // still to come.
    Load(0.5f);
    EXPECT_EQ(arrival.fetchTheRest, 0) << "the first screens have the connection to themselves";
    Load(1.0f);
    ASSERT_EQ(game->gameState, GameState::MainMenu);
    EXPECT_EQ(arrival.fetchTheRest, 1);
    ASSERT_EQ(arrival.hurried.size(), 1u);
    // With level 3 stored, the next one is at index 4. The slash and the extension around the name
    // make the whole file name match, so a longer name that ends the same way would not pass.
    EXPECT_NE(arrival.hurried[0].find("/" + game->levelNames[4] + ".json"), std::string::npos) << arrival.hurried[0];
}

TEST_F(LoadingTest, PlatformBranchesOfHapticsAdKeyAndShadows) {
    struct Case {
        dl::PlatformKind platform;
        bool shadowsOn;
        bool haptics;
        const char* key;
        // Here too -1 means unchanged: the level must still be the 1 that is set before the load.
        int quality;
        float shadowDistance;  // -1: left as it was
    } cases[] = {
        {dl::PlatformKind::Desktop, true, false, "0000ffff", -1, -1},
        {dl::PlatformKind::Android, true, true, "aaaaaaaa", 1, 90},
        {dl::PlatformKind::Android, false, true, "aaaaaaaa", 0, 0},
        {dl::PlatformKind::IPhone, true, true, "0000ffff", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(dl::Platform::KindName(c.platform)) + (c.shadowsOn ? " shadows on" : " shadows off"));
        // The sequence is started once per GameData, so each row needs a new one. The first
        // TearDown closes the SetUp that gtest ran, and the SetUp of the last row is closed by
        // gtest's own TearDown.
        TearDown();
        SetUp();
        // The platform is set after SetUp and before Load, because the branches under test are
        // taken while the sequence runs.
        dl::Platform::SetKind(c.platform);
        LocalDataManager::Instance().SetCurrentLevel(0);
        LocalDataManager::Instance().SetShadowsAndroidOn(c.shadowsOn);
        // A value no branch writes, to see whether one did.
        dl::RenderSettings::SetQualityLevel(1);
        dl::RenderSettings::SetShadowDistance(42);
        Load();
        EXPECT_EQ(std::count(events.begin(), events.end(), "haptics:on"), c.haptics ? 1 : 0);
        EXPECT_EQ(std::count(events.begin(), events.end(), std::string("init:") + c.key + ":012"), 1);
        EXPECT_EQ(dl::RenderSettings::QualityLevel(), c.quality < 0 ? 1 : c.quality);
        // A row with -1 must still find the 42 from above; Android expects 90 with shadows on and
        // 0 with them off.
        EXPECT_EQ(dl::RenderSettings::ShadowDistance(), c.shadowDistance < 0 ? 42 : c.shadowDistance);
    }
}

TEST_F(LoadingTest, AFirstRunEndsInPlayingOnTheTutorialBeforeTheBarIsFull) {
    Load();
    // Just the last three events matter here. Taking them needs a list of at least three, which
    // the full sequence provides.
    const std::vector<std::string> tail(events.end() - 3, events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"check", "state:Playing", "progress:1"}));
    EXPECT_EQ(game->gameState, GameState::Playing);
    EXPECT_TRUE(analytics.events.empty()) << "the check has not completed: no Level_started";
}

TEST_F(LoadingTest, AnAnalyticsCompletionFromAnotherThreadIsTakenUpOnTheMainThread) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> logThreads;
    // The listener notes the thread of each log line. The vector has no lock: the join below ends
    // the worker before the main thread reads it.
    const int token = dl::Log::AddListener([&](std::string_view, bool) { logThreads.push_back(std::this_thread::get_id()); });
    LocalDataManager::Instance().SetCurrentLevel(0);
    Load();
    ASSERT_TRUE(analytics.pending);
    // Drops the lines logged while loading, so that what follows comes from the completion alone.
    logThreads.clear();
    // Status 3 is a failure in this test, while 0 in the later ones reports success. The join
    // makes sure the callback has returned before the checks.
    std::thread([&] { analytics.pending(3); }).join();
    EXPECT_TRUE(logThreads.empty()) << "the worker logs nothing";
    EXPECT_FALSE(game->isAnalyticsAvailable);
    // The result handed over by the worker is acted on in this frame: the error appears now, and
    // from the main thread.
    Step();
    EXPECT_EQ(ErrorCount("Could not resolve all analytics dependencies: status 3"), 1);
    EXPECT_EQ(logThreads, std::vector<std::thread::id>{mainThread});
    EXPECT_FALSE(game->isAnalyticsAvailable);
    // The listener refers to a local vector, so it has to go before the test returns.
    dl::Log::RemoveListener(token);
}

TEST_F(LoadingTest, AnAnalyticsCompletionAfterGameDataIsGoneTouchesNothing) {
    LocalDataManager::Instance().SetCurrentLevel(0);
    Load();
    ASSERT_TRUE(analytics.pending);
    // The scene changes and GameData goes with it while the check is still out.
    world->Destroy(gameDataObject);
    // After this frame the destroyed GameData has cleared its static pointer, which the next line
    // confirms before the late completion is sent.
    Step();
    ASSERT_EQ(GameData::data, nullptr);
    // The success status is used because it is the one that would otherwise set a flag on
    // GameData.
    std::thread([&] { analytics.pending(0); }).join();
    // Several frames give a completion that was queued for the main thread the chance to run.
    Step(3);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(LoadingTest, AvailableAnalyticsLetTheFirstLevelStartedThrough) {
    LocalDataManager::Instance().SetCurrentLevel(0);
    Load();
    std::thread([&] { analytics.pending(0); }).join();
    Step();
    EXPECT_TRUE(game->isAnalyticsAvailable);
    // The first-run test makes the same change while the check is open and logs nothing; here the
    // flag is already set, so the event goes out.
    game->ChangeGameState(GameState::Playing);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"Level_started"});
}

// There is no GameFixture here, so the test registers the components and builds its own world.
TEST(LoadingScreen, LogsLoadingCompleteBeforeItsSceneIsReplaced) {
    std::vector<std::string> lines;
    dl::Log::SetEchoToStderr(false);
    const int token = dl::Log::AddListener([&](std::string_view text, bool) { lines.emplace_back(text); });
    RegisterGameComponents();
    {
        dl::World world;
        std::string error;
        auto scene = dl::TemplateLibrary::Parse("Game", R"({"name": "Game", "children": [{"name": "level"}]})",
                                                "Game.json", error);
        ASSERT_TRUE(scene) << error;
        world.Templates().Add(std::move(scene));
        // The scene switch goes by index: the world starts at 0, and 1 now leads to the parsed
        // "Game" template.
        world.SetSceneTemplate(1, "Game");
        dl::SceneObject* screen = world.CreateObject("LoadingScreen");
        auto* loading = screen->AddComponent<LoadingScreen>();
        world.CreateObject("Bar", screen)->AddComponent<dl::Slider>();
        // At most 30 frames, half a second, so a switch that never comes fails the next check
        // instead of hanging the test.
        for (int i = 0; i < 30 && world.ActiveSceneIndex() == 0; ++i) world.Step(1.0f / 60);
        EXPECT_EQ(world.ActiveSceneIndex(), 1);
        // The object exists only in the template, so finding it shows that the new scene was built
        // and not just its index changed.
        EXPECT_NE(world.Find("level"), nullptr);
        (void)loading;
        const auto started = std::find(lines.begin(), lines.end(), "asyncLoading started");
        const auto complete = std::find(lines.begin(), lines.end(), "Loading complete");
        ASSERT_NE(started, lines.end());
        ASSERT_NE(complete, lines.end()) << "the last step of the loading screen ran";
        EXPECT_LT(started, complete);
        // The search covers the lines from `started` up to `complete` and returns `complete` when
        // the text is absent, so a bar that filled too late would fail.
        EXPECT_NE(std::find(started, complete, "PROGRESS: 1"), complete) << "the bar reached 1 before the switch";
    }
    dl::Log::RemoveListener(token);
    // The echo is a global setting and is turned back on for the tests that follow.
    dl::Log::SetEchoToStderr(true);
}
