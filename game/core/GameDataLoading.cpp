// Start-up of the game scene: the six-step loading sequence with its 0.2 s
// pauses, the progress bar it fills, and application pause and resume.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/ContentArrival.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/Services.h"
#include "engine/services/Settings.h"
#include "engine/ui/Slider.h"
#include "game/audio/SoundController.h"
#include "game/core/GameData.h"
#include "game/core/ScreenController.h"
#include "game/effects/FadeOut.h"
#include "game/save/LocalDataManager.h"

namespace {
constexpr float kLoadingWait = 0.2f;
constexpr float kAndroidShadowDistance = 90;
}  // namespace

void GameData::Start() {
    loading_ = true;  // steering waits for the main menu
    SetLoadingProgress(0);
    StartSequence(LoadingSequence(kLoadingWait));
}

// Looks the slider up afresh on each call and quietly gives up at the first missing link, so it
// may be called before the UI is known. LoadingSequence sets uiHandler only in its third step: the
// values before that reach the bar only if uiHandler was already set.
void GameData::SetLoadingProgress(float progressValue) {
    ScreenController* screens = uiHandler.Get();
    if (!screens) return;
    dl::SceneObject* fadeScreen = screens->FadeOutScreen();
    if (!fadeScreen) return;
    fadeOutScript = fadeScreen->GetComponent<FadeOut>();
    if (FadeOut* fade = fadeOutScript.Get())
        if (dl::Slider* slider = fade->progressSlider.Get()) slider->SetValue(progressValue);
}

// Runs across frames: the five pauses of 0.2 s add up to about one second, and other code runs
// during each of them.
dl::Sequence GameData::LoadingSequence(float waitTime) {
    dl::World& world = GetWorld();
    LocalDataManager& store = LocalDataManager::Instance();

    SetLoadingProgress(0.1f);
    co_await dl::WaitSeconds(waitTime);

    currentCarIndex = PlayableCarIndex(store.CurrentCar());
    // Read for the index PlayableCarIndex gave back, not the stored one, so that index and upgrade
    // level belong to the same car.
    currentCarUpgradeStatus = store.GetCarLevel(currentCarIndex);
    coins = store.Coins();
    currentLevel = store.CurrentLevel();
    carCost = store.CurrentCarCost();
    // A cost of 0 counts as not set: 250 takes its place and is stored, so the next start reads
    // 250.
    if (carCost == 0) {
        carCost = 250;
        store.SetCurrentCarCost(carCost);
    }
    // The leading :: is needed because the member of the same name hides the class here.
    SoundController = Object().GetComponent<::SoundController>();
    // Needs currentLevel from above to pick the template. It may return with the old level still
    // standing while WaitForLevel waits for the file, so the steps below must not count on the new
    // level being there.
    CreateTheLevel();
    SetLoadingProgress(0.2f);
    co_await dl::WaitSeconds(waitTime);

    if (dl::SceneObject* canvas = world.FindWithTag("uicanvas")) {
        uiCanvas = canvas;
        uiHandler = canvas->GetComponent<ScreenController>();
    }
    SetLoadingProgress(0.4f);
    co_await dl::WaitSeconds(waitTime);

    // Comes after uiHandler is set, so that the screens can follow the change; steering is
    // released only afterwards.
    ChangeGameState(GameState::MainMenu);
    loading_ = false;
    // The content not yet here (the browser's later levels) comes in the background
    // now that the menu is up, the level after this one first.
    if (currentLevel + 1 >= 0 && currentLevel + 1 < static_cast<int>(levelNames.size()))
        world.Templates().Hurry(levelNames[currentLevel + 1]);
    dl::ContentArrival::Current().FetchTheRest();
    const dl::PlatformKind platform = dl::Platform::Kind();
    if (platform == dl::PlatformKind::Android || platform == dl::PlatformKind::IPhone)
        dl::Services::Haptics().SetEnabled(true);
    if (dl::SceneObject* previews = previewCarsObject.Get()) previews->SetActive(false);
    SetLoadingProgress(0.6f);
    co_await dl::WaitSeconds(waitTime);

    PreloadGarageCars(0, static_cast<int>(carTemplates.size()) - 1);
    dl::AdNetwork& ads = dl::Services::Ads();
    ads.SetUserId(dl::Platform::DeviceId());
    ads.Init(dl::Settings::Current().AdAppKey(platform),
             {dl::AdUnit::RewardedVideo, dl::AdUnit::Interstitial, dl::AdUnit::Banner});
    RegisterToAdEvents();
    SetLoadingProgress(0.9f);
    co_await dl::WaitSeconds(waitTime);

    if (platform == dl::PlatformKind::Android) {
        // Shadows off means quality level 0 and distance 0, on means level 1 and distance 90;
        // other platforms keep their settings.
        const bool shadows = store.ShadowsAndroidOn();
        dl::RenderSettings::SetQualityLevel(shadows ? 1 : 0);
        dl::RenderSettings::SetShadowDistance(shadows ? kAndroidShadowDistance : 0);
    }
    // The completion may run on another thread: there it only stores the status in
    // state of its own; this object's frames pick it up, log and set the flag.
    auto check = std::make_shared<AnalyticsCheck>();
    dl::Services::Analytics().CheckDependencies([check](int status) {
        // The order matters: status is written before the release store of done, so whoever sees
        // done through an acquire load also sees this status.
        check->status.store(status, std::memory_order_relaxed);
        check->done.store(true, std::memory_order_release);
    });
    StartSequence(FinishAnalyticsCheck(check));
    // The tutorial skips the menu, but only here, two pauses (about 0.4 s) after MainMenu was
    // entered.
    if (ShowingTutorial()) ChangeGameState(GameState::Playing);
    SetLoadingProgress(1.0f);
}

// Holds its own share of the check, so the state lives on whichever side finishes first. Until the
// callback has come, isAnalyticsAvailable stays as it was.
dl::Sequence GameData::FinishAnalyticsCheck(std::shared_ptr<AnalyticsCheck> check) {
    while (!check->done.load(std::memory_order_acquire)) co_await dl::WaitFrame();
    const int status = check->status.load(std::memory_order_relaxed);
    if (status != 0)
        dl::Log::Error("Could not resolve all analytics dependencies: status " + std::to_string(status));
    isAnalyticsAvailable = status == 0;
}

void GameData::OnApplicationPause(bool paused) {
    dl::Log::Info(std::string("OnApplicationPause: ") + (paused ? "True" : "False"));
    dl::Services::Ads().OnApplicationPause(paused);
}
