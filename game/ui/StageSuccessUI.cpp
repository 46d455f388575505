/*
 * Runs the stage-complete screen on a clock that FrameStep advances. OnEnabled clears the one-time
 * flags and announces the finished stage; FrameStep then launches the fly-by, moves the game to
 * the next stage and, once the fly-by has ended, starts the delayed dismissal. Each step is
 * guarded by its own flag, as its time condition stays true in the frames that follow. The
 * dismissal sets the clock back to zero and hands control to GameData.
 */
#include "game/ui/StageSuccessUI.h"

#include <string>

#include "engine/core/World.h"
#include "engine/i18n/Translate.h"
#include "game/car/FlyByEffect.h"
#include "game/core/GameData.h"
#include "game/ui/ShowText.h"

namespace {
constexpr float kDismissDelay = 1.2f;
}

void StageSuccessUI::Start() {
    if (dl::Text* text = stageCompleteTxt.Get()) stageCompleteScript = text->Object().GetComponent<ShowText>();
}

void StageSuccessUI::OnEnabled() {
    GameData* game = GameData::data;
    if (!game) return;
    hasSetTheNextStage = false;
    hasLaunchedFlyby = false;
    dismissScheduled_ = false;
    if (dl::SceneObject* fly = flyByEffect.Get()) flyByScript = fly->GetComponent<FlyByEffect>();
    dl::Text* text = stageCompleteTxt.Get();
    // OnEnabled can come before Start, so the script is looked up here too; otherwise the first
    // announcement would be lost.
    if (text && !stageCompleteScript) stageCompleteScript = text->Object().GetComponent<ShowText>();
    if (text) Announce(dl::i18n::TrFormat("STAGE {0}\nCOMPLETE", {std::to_string(game->currentStage + 1)}));
    if (dl::Text* level = LevelTxt.Get()) level->SetTextFormat("LEVEL {0}", {std::to_string(game->currentLevel + 1)});
}

void StageSuccessUI::Announce(const std::string& text) {
    if (ShowText* show = stageCompleteScript.Get()) show->ShowTheText(text, true);
}

void StageSuccessUI::FrameStep() {
    GameData* game = GameData::data;
    if (!game) return;
    currentTimeSinceEnable += GetWorld().DeltaTime();
    const float t = currentTimeSinceEnable;
    // This branch is taken until the fly-by has been launched, and the next stage waits behind it.
    // flyByEffect therefore has to be set for the screen to move on.
    if (t > timeToShowStageComplete && !hasLaunchedFlyby) {
        if (dl::SceneObject* fly = flyByEffect.Get()) {
            fly->SetActive(true);
            hasLaunchedFlyby = true;
        }
    } else if (t > timeToShowStageComplete + timeToShowNextStage) {
        if (!hasSetTheNextStage) {
            hasSetTheNextStage = true;
            // Must come before the announcement, which reads currentStage after the change. If it
            // is then 2 in a level of 3 stages, shown is 3 and the text is the final-stage one.
            game->SetNextStage();
            if (stageCompleteTxt) {
                const int shown = game->currentStage + 1;
                Announce(shown == static_cast<int>(game->currentStages.size()) ? std::string("FINAL STAGE!")
                                                                               : "STAGE " + std::to_string(shown));
            }
        }
        FlyByEffect* fly = flyByScript.Get();
        // The flag keeps later frames from starting a further dismissal while the first is still
        // waiting.
        if (!dismissScheduled_ && fly && fly->destroyed) {
            dismissScheduled_ = true;
            StartSequence(DismissLater());
        }
    }
}

dl::Sequence StageSuccessUI::DismissLater() {
    co_await dl::WaitSeconds(kDismissDelay);
    dismissAndReset();
}

void StageSuccessUI::dismissAndReset() {
    if (dl::SceneObject* fly = flyByEffect.Get()) fly->SetActive(false);
    // Set back before the state change, so the next showing counts from zero.
    currentTimeSinceEnable = 0;
    if (GameData* game = GameData::data) game->ChangeGameState(GameState::ReadyToPlay);
}
