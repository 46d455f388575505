/*
 * Handles a won level. OnEnabled saves the progress, picks one of three offers (upgrade, next
 * level or new car) and decides whether to ask for a rating. A press on the upgrade button takes
 * the coins, starts the car's upgrade through GameData and, after a wait, shows the upgraded view.
 * The buttons reach these methods through names registered in Wake. Coins and rating answers are
 * kept in LocalDataManager.
 */
#include "game/ui/SuccessUI.h"

#include <string>

#include "engine/i18n/Translate.h"
#include "engine/platform/Platform.h"
#include "engine/services/Settings.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/UiActions.h"
#include "game/core/GameData.h"
#include "game/save/LocalDataManager.h"

namespace {
constexpr float kDeclineDelay = 2.0f;
constexpr float kUpgradedViewDelay = 2.5f;
// The car's upgrade lasts as long as the view's delay and raises the level as it
// ends, which can be a frame after the delay: the view waits for it this long at most.
constexpr float kUpgradeLandingLimit = 1.0f;
// The wait is checked in steps of this length, about 20 of them within the limit.
constexpr float kUpgradeLandingStep = 0.05f;

void Show(const dl::Ref<dl::SceneObject>& o, bool shown) {
    if (dl::SceneObject* obj = o.Get()) obj->SetActive(shown);
}
}  // namespace

void SuccessUI::Wake() {
    using dl::UiActions;
    // The object is passed along as the owner of the name, since the lambda holds a bare pointer
    // to it.
    UiActions::Register("SuccessUI.UpgradeCarPressed", [this] { UpgradeCarPressed(); }, this);
    UiActions::Register("SuccessUI.RateMeYes", [this] { RateMeYes(); }, this);
    UiActions::Register("SuccessUI.RateMeNo", [this] { RateMeNo(); }, this);
    UiActions::Register("SuccessUI.enableNoThanks", [this] { enableNoThanks(); }, this);
}

void SuccessUI::OnEnabled() {
    GameData* game = GameData::data;
    if (!game) return;
    // A press left pending by an earlier showing (its timer ended with that screen)
    // would otherwise keep the decline button away on this one.
    upgradeCarPressed = false;
    Show(rateMeDialog, false);
    if (dl::Text* text = LevelSucceededText.Get()) {
        Show(topicItem, true);
        text->SetTextFormat("LEVEL {0}\nSUCCESSFUL!", {std::to_string(game->currentLevel + 1)});
    }
    // currentLevel counts from 0, so the number shown as the won level is also the index of the
    // next one: winning index 2 shows LEVEL 3 and saves 3. It is saved before any choice, so
    // leaving the screen by any button keeps it.
    game->SaveGameProgress(game->currentLevel + 1);

    const bool belowMax = game->currentCarUpgradeStatus < game->CarMaxUpgradeLevel();
    // Index 2 is the third level. Before that a car below its maximum gets only the next-level
    // option; a fully upgraded car gets the new-car option at any level.
    if (game->currentLevel >= 2 && belowMax) {
        Show(UpgradeTheCarOption, true);
        Show(GetNewCarOption, false);
        Show(NextLevelOption, false);
        Show(NoThanks_nextlevel, false);
        Show(upgradeCarButton, true);
        Show(carUpgradedView, false);
        StartSequence(OfferDeclineLater());
    } else {
        Show(UpgradeTheCarOption, false);
        Show(NextLevelOption, belowMax);
        Show(GetNewCarOption, !belowMax);
    }

    LocalDataManager& store = LocalDataManager::Instance();
    // The rating is considered from index 4, the fifth level, on. Because the limit is tested
    // before the count goes up, this path can open the dialog up to four times in all.
    if (store.RateMeClicked() || store.RateMeAsked() > 3 || game->currentLevel < 4) return;
    bool ask = store.RateMeAsked() == 0;
    // The first request comes at once. After that the counter has to reach 21: starting at 19 in a
    // new run, it asks on the second showing that gets here, and after the reset to 0 it takes 21
    // showings.
    if (!ask) ask = ++ratemeAskedSinceCounter >= 21;
    if (ask) {
        ShowRateMeDialog();
        ratemeAskedSinceCounter = 0;
    }
}

dl::Sequence SuccessUI::OfferDeclineLater() {
    co_await dl::WaitSeconds(kDeclineDelay);
    // A press during the delay leaves the decline button to the upgrade steps, which show or hide
    // it themselves.
    if (!upgradeCarPressed) Show(NoThanks_nextlevel, true);
}

void SuccessUI::ShowRateMeDialog() {
    dl::SceneObject* dialog = rateMeDialog.Get();
    if (!dialog) return;
    LocalDataManager& store = LocalDataManager::Instance();
    // Counted when the dialog is shown, whatever the answer. Without a dialog object nothing is
    // counted.
    store.SetRateMeAsked(store.RateMeAsked() + 1);
    dialog->SetActive(true);
}

void SuccessUI::UpgradeCarPressed() {
    GameData* game = GameData::data;
    if (!game) return;
    upgradeCarPressed = true;
    Show(NoThanks_nextlevel, false);
    // Exactly 100 coins are enough and leave 0. The new balance is stored before the upgrade
    // starts. With fewer coins nothing is taken, and the decline button comes back at once.
    if (game->coins >= kUpgradePrice) {
        game->coins -= kUpgradePrice;
        LocalDataManager::Instance().SetCoins(game->coins);
        CallbackFromRewardedVideoSuccess();
    } else {
        Show(NoThanks_nextlevel, true);
    }
}

void SuccessUI::CallbackFromRewardedVideoSuccess() {
    if (GameData* game = GameData::data) {
        // Read before the upgrade begins, so that ShowUpgradedLater can tell when the level has
        // risen above it.
        levelBeforeUpgrade_ = game->currentCarUpgradeStatus;
        // Without a car nothing will raise the level: no point waiting for it.
        upgradeComing_ = static_cast<bool>(game->currentCar);
        game->UpgradeTheCarWithEffects();
    }
    // With the button gone, it can't be used to pay a second time on this showing.
    Show(upgradeCarButton, false);
    if (!carUpgradedView) return;
    Show(NoThanks_nextlevel, false);
    StartSequence(ShowUpgradedLater());
}

dl::Sequence SuccessUI::ShowUpgradedLater() {
    co_await dl::WaitSeconds(kUpgradedViewDelay);
    // Ends at the first of these: the level has risen, the limit is used up, or the game data is
    // gone. With no car it doesn't wait at all. In the longest case the view appears about 3.5
    // seconds after the upgrade began.
    for (float waited = 0; upgradeComing_ && waited < kUpgradeLandingLimit && GameData::data &&
                           GameData::data->currentCarUpgradeStatus <= levelBeforeUpgrade_;
         waited += kUpgradeLandingStep)
        co_await dl::WaitSeconds(kUpgradeLandingStep);
    upgradeCarPressed = false;
    Show(carUpgradedView, true);
    if (dl::Text* text = carUpgradeLevelText.Get()) {
        const int level = GameData::data ? GameData::data->currentCarUpgradeStatus : 0;
        text->SetTextFormat("UPGRADE LEVEL {0}", {std::to_string(level)});
    }
    Show(topicItem, false);
}

void SuccessUI::RateMeYes() {
    // Stored before the store page opens; from then on OnEnabled no longer asks. On other
    // platforms the dialog just closes.
    LocalDataManager::Instance().SetRateMeClicked(true);
    Show(rateMeDialog, false);
    const dl::Settings& settings = dl::Settings::Current();
    switch (dl::Platform::Kind()) {
        case dl::PlatformKind::Android: dl::OpenUrl(settings.androidStoreUrl); break;
        case dl::PlatformKind::IPhone: dl::OpenUrl(settings.iosStoreUrl); break;
        default: break;
    }
}

// Records no refusal, so the question can come again until the limit of requests is reached.
void SuccessUI::RateMeNo() { Show(rateMeDialog, false); }

void SuccessUI::enableNoThanks() { Show(NoThanks_nextlevel, true); }
