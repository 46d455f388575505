// The garage's labels and button states; see GarageLabels.h.
#include "game/ui/garage/GarageLabels.h"

#include "engine/i18n/Translate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameData.h"
#include "game/save/LocalDataManager.h"
#include "game/ui/garage/GarageUI.h"

namespace {
// Stored level of the selected car (negative: locked); 0 without a game.
int SelectedStoredLevel(const GameData& game) { return LocalDataManager::Instance().GetCarLevel(game.currentCarIndex); }
}  // namespace

// Polls the stored level each frame, so a purchase or a new selection reaches the icon without any
// notification. With no game or no icon, nothing is touched.
void UpdateCarLocked::FrameStep() {
    GameData* game = GameData::data;
    dl::SceneObject* lock = carLockImg.Get();
    if (!game || !lock) return;
    const bool locked = SelectedStoredLevel(*game) < 0;
    if (lock->ActiveSelf() != locked) lock->SetActive(locked);
}

void UpdateCarPurchaseCost::OnEnabled() {
    if (!carCostText) carCostText = Object().GetComponent<dl::Text>();
}

void UpdateCarPurchaseCost::FrameStep() {
    GameData* game = GameData::data;
    dl::Text* text = carCostText.Get();
    // shown_ starts at -1, so a price of 0 is still written the first time a game and a text are
    // there.
    if (!game || !text || shown_ == game->carCost) return;
    shown_ = game->carCost;
    text->SetText(std::to_string(game->carCost));
}

// storedLevel only chooses between the two texts; the number comes from upgradeStatus, so stored 0
// with status 2 reads "LEVEL 2".
void UpdateLevelText::Show(dl::Text& text, int storedLevel, int upgradeStatus) {
    if (storedLevel < 0) text.SetText(dl::i18n::TrLater("CAR LOCKED"));
    else text.SetTextFormat("LEVEL {0}", {std::to_string(upgradeStatus)});
}

void UpdateLevelText::OnEnabled() {
    if (!upgradeLevelText) upgradeLevelText = Object().GetComponent<dl::Text>();
}

void UpdateLevelText::FrameStep() {
    GameData* game = GameData::data;
    dl::Text* text = upgradeLevelText.Get();
    if (!game || !text) return;
    const int stored = SelectedStoredLevel(*game);
    const bool locked = stored < 0;
    if (dl::SceneObject* view = lockedView.Get(); view && view->ActiveSelf() != locked) view->SetActive(locked);
    // The stars show in the opposite case to lockedView, so they need switching exactly when their
    // active flag equals locked.
    if (dl::SceneObject* stars = levelStars.Get(); stars && stars->ActiveSelf() == locked) stars->SetActive(!locked);
    // Only whether it is locked and the level matter to the text.
    const int storedKey = locked ? -1 : 0;
    // Both shown values start at -2, which storedKey (-1 or 0) never equals, so the first pass
    // writes the text. A stored level going from 1 to 3 at the same status keeps key 0 and skips
    // the rewrite.
    if (storedKey == shownStored_ && game->currentCarUpgradeStatus == shownStatus_) return;
    shownStored_ = storedKey;
    shownStatus_ = game->currentCarUpgradeStatus;
    Show(*text, stored, game->currentCarUpgradeStatus);
}

void GarageCoinsText::OnEnabled() {
    if (!coinsText) coinsText = Object().GetComponent<dl::Text>();
}

void GarageCoinsText::FrameStep() {
    GameData* game = GameData::data;
    dl::Text* text = coinsText.Get();
    if (!game || !text || shown_ == game->coins) return;
    shown_ = game->coins;
    text->SetText(std::to_string(game->coins));
}

// A null garage counts as no roulette running. Coins equal to the price are enough: 300 against
// 300 passes, 299 does not.
bool GarageActionButtons::CanBuy(const GarageUI* garage) {
    GameData* game = GameData::data;
    if (!game || (garage && garage->RouletteRunning())) return false;
    return LocalDataManager::Instance().AreThereCarLeftToOpen() && game->coins >= game->carCost;
}

void GarageActionButtons::FrameStep() {
    GameData* game = GameData::data;
    if (!game) return;
    if (dl::Button* buy = buyButton.Get()) {
        const bool can = CanBuy(garage.Get());
        if (buy->interactable != can) buy->SetInteractable(can);
    }
    // Follows the availability flag alone; unlike buying, a running roulette does not disable this
    // button.
    if (dl::Button* video = videoButton.Get())
        if (video->interactable != game->rewardedVideoAvailability) video->SetInteractable(game->rewardedVideoAvailability);
}
