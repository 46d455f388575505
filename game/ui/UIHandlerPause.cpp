// The screen controller's pause: the pause screen over a frozen game, opened by the
// II button and Escape while driving and by a loss of focus; and whether the consent
// notice is up. Frozen, only the canvas runs (World::Freeze), so the screens answer
// while the car, physics and timed sequences stand still.
#include "engine/core/World.h"
#include "game/audio/SoundController.h"
#include "game/core/GameData.h"
#include "game/ui/UIHandler.h"

namespace {
SoundController* Sound(GameData& game) { return game.SoundController.Get(); }

// Returns whether the drift's skid was sounding, for Restore.
bool Silence(GameData& game) {
    SoundController* sound = Sound(game);
    if (!sound) return false;
    const bool skidding = sound->IsPlayingSkid();
    sound->StopEngineSound(0);
    sound->StopEngineLowGasSound(0);
    sound->StopEngineIdleSound(0);
    sound->StopSkidSound();
    return skidding;
}

// The loops the state played: the idle while waiting, and while driving the low-gas
// loop, or the full engine with the skid when the car was drifting.
void Restore(GameData& game, bool skidding) {
    SoundController* sound = Sound(game);
    if (!sound) return;
    if (game.gameState == GameState::ReadyToPlay) {
        sound->PlayEngineIdleSound(0);
    } else if (game.gameState == GameState::Playing) {
        if (skidding) {
            sound->PlaySkidSound();
            sound->PlayEngineSound(0);
        } else {
            sound->PlayEngineLowGasSound(0);
        }
    }
}
}  // namespace

bool UIHandler::ConsentNoticeUp() const {
    const dl::SceneObject* dialog = mGDPRDialog.Get();
    return dialog && dialog->ActiveInHierarchy();
}

void UIHandler::PauseGame() {
    GameData* game = GameData::data;
    dl::SceneObject* screen = mPauseUI.Get();
    if (!game || !screen || pausedByPlayer_ || game->IsLoading() || ConsentNoticeUp()) return;
    if (game->gameState != GameState::ReadyToPlay && game->gameState != GameState::Playing) return;
    // Under the main menu (the first run's tutorial waits there) the menu is the pause.
    if (const dl::SceneObject* menu = mMainUIPanel.Get(); menu && menu->ActiveSelf()) return;
    pausedByPlayer_ = true;
    screen->SetActive(true);
    GetWorld().Freeze(Object());
    skiddingWhenPaused_ = Silence(*game);
}

void UIHandler::ResumeGame() {
    if (!pausedByPlayer_) return;
    // The settings opened from the pause screen close with it.
    if (dl::SceneObject* settings = mSettingsView.Get()) settings->SetActive(false);
    EndPause();
}

void UIHandler::EndPause() {
    if (!pausedByPlayer_) return;
    pausedByPlayer_ = false;
    if (dl::SceneObject* screen = mPauseUI.Get()) screen->SetActive(false);
    GetWorld().Unfreeze();
    if (GameData* game = GameData::data) Restore(*game, skiddingWhenPaused_);
}

void UIHandler::OnApplicationPause(bool paused) {
    // Back from elsewhere the game waits on the pause screen for the player.
    if (paused) PauseGame();
}
