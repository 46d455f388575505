// The central game object: everything a run shares between the car, the level
// objects, the screens and the audio, and the one operation that changes the
// game state with its side effects (ChangeGameState). Reached as GameData::data;
// a second GameData destroys its own object. The level, car, loading and
// rewarded-video operations live in their own files beside this one.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "game/audio/SoundHost.h"
#include "game/core/GameState.h"
#include "game/core/RewardedPlacement.h"
#include "game/effects/StandWatcher.h"

namespace dl {
struct AdPlacementInfo;
struct AdError;
}

namespace dl {
class Texture;
}
class ScreenController;
class SoundController;
class FadeOut;

// Also the host of the sounds (their mixer groups, the menu music at start) and
// the watcher of the celebration stand, for the libraries below this one.
class GameData : public dl::Component, public SoundHost, public StandWatcher {
public:
    static constexpr int carMaxUpgradeLevel = 5;
    static constexpr int NumberOfCars = 24;
    static constexpr int CarPrices[5] = {0, 250, 500, 750, 1000};

    // The one live instance; null until the first GameData wakes.
    static GameData* data;

    bool mVideoRecordingMode = false;
    std::vector<dl::TemplateRef> carTemplates;
    std::vector<dl::TemplateRef> endlessLevelTemplates;
    dl::Ref<dl::SceneObject> currentCar;
    float carHealth = 1;
    dl::Ref<dl::SceneObject> carStartMarker;
    int currentCarIndex = 0;
    int currentCarUpgradeStatus = 0;
    bool isPressingRight = false;
    bool isPressingLeft = false;
    int coins = 0;
    GameState gameState = GameState::MainMenu;
    dl::Ref<dl::SceneObject> uiCanvas;
    dl::Ref<ScreenController> uiHandler;
    dl::Ref<FadeOut> fadeOutScript;
    int currentStageCoinTarget = 0;
    int collectedCoinsInStage = 0;
    std::string sfxMixer = "sfx";      // output group of the effect sounds
    std::string musicMixer = "music";  // output group of the music
    dl::Ref<::SoundController> SoundController;
    int currentLevel = 0;
    int currentStage = 0;
    std::vector<dl::Ref<dl::SceneObject>> currentStages;
    dl::TemplateRef celebrationStandTemplate;
    bool celebrationStandHasRisen = false;
    dl::Ref<dl::SceneObject> previewCarsObject;
    std::vector<dl::Ref<dl::SceneObject>> previewCarObjects;
    std::shared_ptr<dl::Texture> coinSpriteTextureInstance;
    // Set on the main thread once the analytics check has completed with status 0.
    std::atomic<bool> isAnalyticsAvailable{false};
    bool areAdCallbacksEnabled = false;
    dl::Ref<dl::SceneObject> celebrationStand;
    int carCost = 0;
    bool rewardedVideoAdClosedAlreadyCalled = false;
    bool shouldBeRewardedCarUpgrade = false;
    bool rewardedVideoAvailability = false;
    int rewardedShownSession = 0;
    std::vector<std::string> levelNames = DefaultLevelNames();

    static std::vector<std::string> DefaultLevelNames();

    void ChangeGameState(GameState toState);
    void StartTheGame() { ChangeGameState(GameState::Playing); }
    void ReadyTheGame() { ChangeGameState(GameState::ReadyToPlay); }
    // The live instance's steering flags, or the keys A / D held; neither counts
    // while loading has not reached the main menu (a key held during loading must
    // not ready and start a car the loading then takes back to the menu).
    bool IsTurningLeft() const;
    bool IsTurningRight() const;
    // From the start of the loading sequence until it has entered MainMenu.
    bool IsLoading() const { return loading_; }
    // The stored level is -1: the tutorial is due. Reads the save, not currentLevel.
    bool ShowingTutorial() const;
    int CarMaxUpgradeLevel() const { return carMaxUpgradeLevel; }

    // Levels and stages (GameDataLevels.cpp).
    void CreateTheLevel();
    void SetNextStage();
    void SetCoinTargets();
    void CollectCoinInStage(int amount);
    bool IsLoadedStageComplete() const { return collectedCoinsInStage >= currentStageCoinTarget; }
    void RestartTheStage();
    void RestartTheLevel();
    void IncreaseTheLevel();
    void SetTheNextLevel();
    void SetTheNextLevelAndGoToGarage();
    void SaveGameProgress(int levelReached);
    void FindNumberOfStagesAndSetThem();
    void FindEternalStagesAndSetThem();
    // The template CreateTheLevel builds for currentLevel (empty: none is set).
    std::string LevelTemplateName() const;
    // A level whose template is still on its way (GameDataLevelArrival.cpp): the
    // old level stays, steering waits, a notice says the level is loading (or why
    // its download failed, while it is tried again), and the level is built when
    // its file is here. True when CreateTheLevel is to wait for `name`.
    bool AwaitLevelContent(const std::string& name);
    bool IsLevelComing() const { return !levelComing_.empty(); }

    // Cars and coins (GameDataCars.cpp).
    void CreateTheCar();
    void ChangeTheCar();
    // The stored car when it is one of the cars, otherwise the first owned car (or
    // car 0), with the problem logged; the save keeps its value until a car is picked.
    int PlayableCarIndex(int storedIndex) const;
    void ResetTheCar();
    void LaunchCarCelebration();
    void LaunchCarUpgradedCelebrationStandEffect();
    void UpgradeTheCarWithEffects();
    int PurchaseCar();
    void IncreaseCoins(int amount);
    void PreloadGarageCars(int startIndex, int endIndex);
    dl::SceneObject* GetPreviewCar(int index);
    static int GetNextCarPrice();

    // Rewarded videos and their analytics (GameDataRewarded.cpp).
    void ShowRewardedVideoAd(RewardedPlacement placement);
    void RegisterToAdEvents();
    void DeRegisterToAdEvents();
    void SetGDPRAskedToAdComponent(bool askedAndAccepted);
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(const dl::AdPlacementInfo& placement);
    void RewardedVideoAdShowFailedEvent(const dl::AdError& error);

    // Start-up (GameDataLoading.cpp).
    void SetLoadingProgress(float progressValue);
    dl::Sequence LoadingSequence(float waitTime);
    // What the analytics check's completion leaves for the main thread: written
    // once from whichever thread completes it, read by FinishAnalyticsCheck.
    struct AnalyticsCheck {
        std::atomic<bool> done{false};
        std::atomic<int> status{0};
    };
    // Waits a frame at a time for the completion, then logs a failure and sets
    // isAnalyticsAvailable, on the main thread.
    dl::Sequence FinishAnalyticsCheck(std::shared_ptr<AnalyticsCheck> check);
    void OnApplicationPause(bool paused) override;
    void Start() override;

    void Wake() override;
    // Only the instance that stays listens to the ad network.
    void OnEnabled() override {
        if (isTheInstance_) RegisterToAdEvents();
    }
    void OnDisabled() override {
        if (isTheInstance_) DeRegisterToAdEvents();
        levelComing_.clear();  // its wait ends with the object's sequences
    }
    void OnDestroyed() override;

    // SoundHost and StandWatcher.
    const std::string& SoundGroupName(bool music) const override { return music ? musicMixer : sfxMixer; }
    bool ShowsMainMenu() const override { return gameState == GameState::MainMenu; }
    void StandRisenHalfWay() override { celebrationStandHasRisen = true; }

    // Registers GameData's designer fields for templates.
    static void Register();

private:
    void BindOperations();
    // A level's template is kept while its level is played (a restart builds it
    // again at once) and dropped when another level replaces it, so that playing
    // on through the levels does not keep every level read so far.
    void KeepOnlyLevelTemplate(const std::string& name);
    std::string levelTemplate_;
    dl::Sequence WaitForLevel();
    void ShowLevelComing(const std::string& problem);
    std::string levelComing_;       // the level template waited for, or empty
    std::string levelComingNotice_;  // the notice showing for it
    bool isTheInstance_ = false;
    bool loading_ = false;
    int adTokens_[7] = {};  // subscriptions to the ad network's events
};
