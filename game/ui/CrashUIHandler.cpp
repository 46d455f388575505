/*
 * OnEnabled chooses between two objects, ContinueUI and RestartUI, and the countdown, the decline
 * action and the continue action all lead to ChangeToRestartUI. OnEnabled sets countDown before it
 * starts the sequence that counts it down.
 */
#include "game/ui/CrashUIHandler.h"

#include <string>

#include "engine/ui/UiActions.h"
#include "game/core/GameData.h"

void CrashUIHandler::Wake() {
    dl::UiActions::Register("CrashUIHandler.ContinueButtonPressed", [this] { ContinueButtonPressed(); }, this);
    // Declining the offer: the restart buttons at once.
    dl::UiActions::Register("CrashUIHandler.ChangeToRestartUI", [this] { ChangeToRestartUI(); }, this);
}

void CrashUIHandler::OnEnabled() {
    GameData* game = GameData::data;
    // Stages count from 0, so a crash in the first one gets no offer.
    if (!game || game->currentStage == 0 || !game->rewardedVideoAvailability) {
        ChangeToRestartUI();
        return;
    }
    if (dl::SceneObject* restart = RestartUI.Get()) restart->SetActive(false);
    dl::SceneObject* offer = ContinueUI.Get();
    if (!offer) return;
    offer->SetActive(true);
    dl::Text* text = countdownText.Get();
    // Without a countdown text the offer stays up with no time limit.
    if (!text) return;
    countDown = 5;
    text->SetText("5");
    StartSequence(Countdown());
}

dl::Sequence CrashUIHandler::Countdown() {
    for (;;) {
        co_await dl::WaitSeconds(1);
        // Tested before the decrement, so 0 is also shown for a second: starting at 5, the restart
        // buttons appear after the sixth wait.
        if (countDown <= 0) {
            ChangeToRestartUI();
            co_return;
        }
        --countDown;
        if (dl::Text* text = countdownText.Get()) text->SetText(std::to_string(countDown));
    }
}

void CrashUIHandler::ContinueButtonPressed() {
    GameData* game = GameData::data;
    if (game && game->rewardedVideoAvailability) {
        // The choice is made, so the countdown must not act any more.
        StopAllSequences();
        game->ShowRewardedVideoAd(RewardedPlacement::RewardedStageContinue);
    }
    ChangeToRestartUI();
}

void CrashUIHandler::ChangeToRestartUI() {
    if (dl::SceneObject* restart = RestartUI.Get()) restart->SetActive(true);
    if (dl::SceneObject* offer = ContinueUI.Get()) offer->SetActive(false);
}
