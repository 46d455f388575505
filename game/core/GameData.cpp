/*
 * Keeps one GameData alive across scene changes and carries out each change of game state. Wake
 * claims the static pointer, offers the instance to the sounds and the stand, and binds the button
 * operations. ChangeGameState clears a leftover stand, stores the new state, tells the screens and
 * then sets the engine sounds. The steering tests go through the static pointer, so they answer
 * for the live instance whichever object is asked.
 */
#include "game/core/GameData.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/Services.h"
#include "engine/ui/UiActions.h"
#include "game/audio/SoundController.h"
#include "game/core/ScreenController.h"
#include "game/save/LocalDataManager.h"

GameData* GameData::data = nullptr;

void GameData::Wake() {
    if (data && data != this) {
        // Only the first GameData lives; a later one (its scene loaded again) removes itself.
        GetWorld().Destroy(&Object());
        // isTheInstance_ stays false on this path, so the duplicate neither subscribes to the ad
        // events nor clears data when it is destroyed.
        return;
    }
    data = this;
    // The sounds and the stand below this library find the live instance as GameData::data.
    SoundHost::find = [] { return static_cast<SoundHost*>(GameData::data); };
    // Neither lambda captures this; both read data when called, so they return null once the
    // instance is gone.
    StandWatcher::find = [] { return static_cast<StandWatcher*>(GameData::data); };
    isTheInstance_ = true;
    Object().SetSurvivesSceneChange(true);
    dl::RenderSettings::SetTargetFrameRate(60);
    // Reached only by the instance that stays, so a duplicate does not rebind the buttons to
    // itself.
    BindOperations();
}

void GameData::BindOperations() {
    // The operations buttons bind to by name ("GameData.RestartTheStage"); bound to
    // this object, so they refuse to run once it is gone.
    using dl::UiActions;
    UiActions::Register("GameData.StartTheGame", [this] { StartTheGame(); }, this);
    UiActions::Register("GameData.ReadyTheGame", [this] { ReadyTheGame(); }, this);
    UiActions::Register("GameData.RestartTheStage", [this] { RestartTheStage(); }, this);
    UiActions::Register("GameData.RestartTheLevel", [this] { RestartTheLevel(); }, this);
    UiActions::Register("GameData.SetNextStage", [this] { SetNextStage(); }, this);
    UiActions::Register("GameData.SetTheNextLevel", [this] { SetTheNextLevel(); }, this);
    UiActions::Register("GameData.SetTheNextLevelAndGoToGarage", [this] { SetTheNextLevelAndGoToGarage(); }, this);
    UiActions::Register("GameData.ChangeTheCar", [this] { ChangeTheCar(); }, this);
    UiActions::Register("GameData.UpgradeTheCarWithEffects", [this] { UpgradeTheCarWithEffects(); }, this);
    UiActions::RegisterInt(
        "GameData.ShowRewardedVideoAd",
        [this](int placement) { ShowRewardedVideoAd(static_cast<RewardedPlacement>(placement)); }, this);
}

void GameData::OnDestroyed() {
    // Clearing the pointer lets a GameData that wakes later become the instance.
    if (isTheInstance_ && data == this) data = nullptr;
}

void GameData::ChangeGameState(GameState toState) {
    const GameState fromState = gameState;
    if (fromState == GameState::Success && celebrationStand) {
        // The car stands on the stand as its child, so it goes too.
        GetWorld().Destroy(celebrationStand.Get());
        // The flag belongs to the stand just destroyed; the next one must start as not yet risen.
        celebrationStandHasRisen = false;
    }
    // Stored before the screens are told, because GameStateChanged is passed no state and would
    // otherwise find the old one here.
    gameState = toState;
    if (dl::Trace::Enabled()) dl::Trace::Emit("state", {{"to", GameStateName(toState)}});

    if (ScreenController* screens = uiHandler.Get()) screens->GameStateChanged();

    ::SoundController* sound = data ? data->SoundController.Get() : nullptr;
    // Without a sound controller the only thing left to do here is the analytics event.
    switch (toState) {
        case GameState::ReadyToPlay:
            if (sound) {
                sound->StopEngineIdleSound(0);
                sound->PlayEngineIdleSound(0);  // the idle loop starts again from its beginning
            }
            break;
        case GameState::Playing:
            if (sound) sound->PlayEngineLowGasSound(0);
            // Logged on each entry into Playing at the first stage, restarts included, and not for
            // later stages. Levels count from 0 but are reported from 1, so currentLevel 4 gives
            // "level_5"; widening before the addition keeps the largest int from overflowing.
            if (currentStage == 0 && isAnalyticsAvailable)
                dl::Services::Analytics().LogEvent("Level_started", "level", "level_" + std::to_string(static_cast<long long>(currentLevel) + 1));
            break;
        case GameState::MainMenu:
        case GameState::Failed:
        case GameState::Garage:
        case GameState::StageSuccess:
        case GameState::Success:
            if (sound) {
                sound->StopEngineSound(0);
                sound->StopEngineLowGasSound(0);
                sound->StopSkidSound();
                // Started after the three stops, and only for the two success states; the menu,
                // the garage and a failure start no engine sound.
                if (toState == GameState::StageSuccess || toState == GameState::Success) sound->PlayEngineIdleSound(0);
            }
            break;
    }
}

bool GameData::IsTurningLeft() const {
    // Tested first, so loading or a level still on its way blocks the pressed flag and the held
    // action alike. With no live instance only the action counts.
    if (data && (data->loading_ || data->IsLevelComing())) return false;
    return (data && data->isPressingLeft) || dl::Input::Get().ActionHeld(dl::Action::DriftLeft);
}

// Independent of the left test: both can be true in one frame, and neither side takes precedence
// here.
bool GameData::IsTurningRight() const {
    if (data && (data->loading_ || data->IsLevelComing())) return false;
    return (data && data->isPressingRight) || dl::Input::Get().ActionHeld(dl::Action::DriftRight);
}

bool GameData::ShowingTutorial() const { return LocalDataManager::Instance().CurrentLevel() == -1; }

void GameData::Register() {
    // Run state such as coins, currentLevel and gameState is left out of this list, so it is not
    // offered to templates as a designer field.
    dl::ComponentRegistry::Register<GameData>("GameData")
        .Field("mVideoRecordingMode", &GameData::mVideoRecordingMode)
        .Field("carTemplates", &GameData::carTemplates)
        .Field("endlessLevelTemplates", &GameData::endlessLevelTemplates)
        .Field("sfxMixer", &GameData::sfxMixer)
        .Field("musicMixer", &GameData::musicMixer)
        .Field("celebrationStandTemplate", &GameData::celebrationStandTemplate)
        .Field("previewCarsObject", &GameData::previewCarsObject)
        .Field("levelNames", &GameData::levelNames);
}
