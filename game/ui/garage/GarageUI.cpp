// GarageUI: showing and hiding the garage, selecting the car on the stand, the
// buying roulette and the coins video. Reads and writes progress only through
// LocalDataManager; the purchase itself is GameData::PurchaseCar.
#include "game/ui/garage/GarageUI.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/i18n/Translate.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "game/car/CameraControl.h"
#include "game/car/CarController3.h"
#include "game/core/GameData.h"
#include "game/save/LocalDataManager.h"
#include "game/ui/garage/CarPreviewBtn.h"
#include "game/ui/garage/GarageLayout.h"

namespace {
// Where a preview car waits while another is shown, measured from the previews' holder.
const dl::Vec3 kOffTheStand{50, 0, 0};

// Passes null through, so the result of GetPreviewCar can be handed in unchecked.
CarController3* ControllerOf(dl::SceneObject* car) { return car ? car->GetComponent<CarController3>() : nullptr; }

int CarTemplateCount(const GameData& game) { return static_cast<int>(game.carTemplates.size()); }
}  // namespace

void GarageUI::Wake() {
    dl::UiActions::RegisterInt("GarageUI.SelectCarPreview", [this](int i) { SelectCarPreview(i); }, this);
    dl::UiActions::Register("GarageUI.UnlockRandomCar", [this] { UnlockRandomCar(); }, this);
    dl::UiActions::Register("GarageUI.StartRoulette", [this] { StartRoulette(); }, this);
    dl::UiActions::Register("GarageUI.WatchAdForCoins", [this] { WatchAdForCoins(); }, this);
    dl::UiActions::Register("GarageUI.RefreshButtons", [this] { RefreshButtons(); }, this);
}

// Fills only the references that are still empty, so those set by a template win. It runs on every
// visit, and a part that was not found is searched for again.
void GarageUI::FindSceneParts() {
    dl::World& world = GetWorld();
    if (!cameraposition) cameraposition = world.Find(kCameraMarkerName);
    if (!carStandingBase) carStandingBase = world.Find(kStandName);
    // Content faults: the garage still works, with the camera or the car where they are.
    if (!cameraposition) dl::Log::Error(std::string("GarageUI: the scene has no camera marker \"") + kCameraMarkerName + "\"");
    if (!carStandingBase) dl::Log::Error(std::string("GarageUI: the scene has no stand \"") + kStandName + "\"");
}

void GarageUI::OnEnabled() {
    GameData* game = GameData::data;
    FindSceneParts();
    // The camera and its follow script are looked up together, and only while camMain is empty. A
    // template that sets camMain has to set camScript too.
    if (!camMain) {
        if (dl::Camera* camera = dl::Camera::Main()) {
            camMain = camera;
            camScript = camera->Object().GetComponent<CameraControl>();
        }
    }
    if (game)
        if (dl::SceneObject* previews = game->previewCarsObject.Get()) previews->SetActive(true);
    if (CameraControl* follow = camScript.Get()) follow->isGarageCamera = true;
    if (dl::Camera* camera = camMain.Get())
        if (dl::SceneObject* marker = cameraposition.Get()) {
            // The marker's local position is the camera's world position.
            camera->GetTransform().SetPosition(marker->transform.LocalPosition());
            camera->GetTransform().SetRotation(marker->transform.Rotation());
        }
    // Without game data the camera is still placed, but no car is selected and no buttons are
    // collected.
    if (!game) return;
    SelectCarPreview(game->currentCarIndex);

    // Collected once and kept for later visits. Elsewhere a position in this list is used as a car
    // number, for the roulette's highlight and for the keyboard focus, so the buttons have to be
    // in car order.
    if (theButtons.empty()) {
        std::vector<dl::SceneObject*> found;
        GetWorld().FindAllWithTag("garagebutton", found);
        for (dl::SceneObject* b : found) theButtons.emplace_back(b);
    }
    if (!theButtons.empty()) {
        // The first visit only collects the scripts, in the else branch. Later visits redraw just
        // the current car's preview, not the whole grid.
        if (!carPreviewScripts.empty()) {
            // The selected car may have been upgraded since the last visit.
            for (const dl::Ref<CarPreviewBtn>& script : carPreviewScripts)
                if (CarPreviewBtn* s = script.Get(); s && s->carIndex == game->currentCarIndex) {
                    dl::Log::Info("update preview for the active car");
                    s->UpdatePreview();
                }
        } else {
            for (const dl::Ref<dl::SceneObject>& b : theButtons)
                carPreviewScripts.emplace_back(b ? b->GetComponent<CarPreviewBtn>() : nullptr);
        }
    }

    LocalDataManager& store = LocalDataManager::Instance();
    // Cars not yet open are shown in black; UnlockForReal gives a car its colours back once it is
    // bought.
    for (int i = 0; i < CarTemplateCount(*game); ++i)
        if (!store.IsCarOpen(i))
            if (CarController3* car = ControllerOf(game->GetPreviewCar(i))) car->SetShadersBlack();
    HideMonsterNoteIfEarned();
}

// Ends the visit by settling which car is played. The current index has to be final before the
// level is read, and both before ChangeTheCar runs.
void GarageUI::OnDisabled() {
    // A roulette cut short leaves no button half transparent for the next visit.
    if (rouletteRunning_) SetButtonAlpha(randomBtnIndex, 1);
    rouletteRunning_ = false;
    if (dl::SceneObject* reveal = newCarReveal.Get()) reveal->SetActive(false);
    // The scene going away is no visit ending: the other parts may be gone already, and
    // an owned choice was stored when it was made.
    if (Object().DestroyPending()) return;
    GameData* game = GameData::data;
    if (!game) return;
    LocalDataManager& store = LocalDataManager::Instance();
    // A locked car may be looked at but not taken along. If car 5 is on the stand but locked and
    // car 2 is the stored choice, the current car goes back to 2.
    if (store.IsCarOpen(game->currentCarIndex))
        store.SetCurrentCar(game->currentCarIndex);
    else
        game->currentCarIndex = store.CurrentCar();
    game->currentCarUpgradeStatus = store.GetCarLevel(game->currentCarIndex);
    if (CameraControl* follow = camScript.Get()) follow->isGarageCamera = false;
    if (dl::SceneObject* previews = game->previewCarsObject.Get()) previews->SetActive(false);
    game->ChangeTheCar();
}

// The car is a child of the stand and turns with it. Scaling by the frame time keeps the speed the
// same at any frame rate.
void GarageUI::FrameStep() {
    if (dl::SceneObject* stand = carStandingBase.Get())
        stand->transform.Rotate({0, standTurnSpeed * GetWorld().DeltaTime(), 0});
}

// Swaps the car on the stand and makes the new one current in the game data, even when it is
// locked. Only an open car is also stored as the player's choice.
void GarageUI::SelectCarPreview(int index) {
    GameData* game = GameData::data;
    if (!game) return;
    if (index < 0 || index >= CarTemplateCount(*game)) {
        dl::Log::Error("GarageUI.SelectCarPreview: there is no car " + std::to_string(index) + " (cars 0.." +
                       std::to_string(CarTemplateCount(*game) - 1) + ")");
        return;
    }
    dl::SceneObject* holder = game->previewCarsObject.Get();
    // The old car leaves before the new one arrives. When the same car is selected again, both are
    // one object, and the other order would leave it parked off the stand.
    if (dl::SceneObject* old = game->GetPreviewCar(previewCarIndex)) {
        old->SetParent(holder, false);
        old->transform.SetLocalPosition(kOffTheStand);
    }
    dl::SceneObject* car = game->GetPreviewCar(index);
    if (car) {
        car->SetParent(carStandingBase.Get(), false);
        car->transform.SetLocalPosition({0, 0, 0});
        car->transform.SetLocalRotation(dl::Quat::Identity());
    }
    previewCarIndex = index;
    game->currentCarIndex = index;
    LocalDataManager& store = LocalDataManager::Instance();
    if (store.IsCarOpen(index)) store.SetCurrentCar(index);
    game->currentCarUpgradeStatus = store.GetCarLevel(index);
    // Runs last, once the game data holds the new car's index and level, because the call is given
    // neither.
    if (CarController3* controller = ControllerOf(car)) controller->SetCarUpgradeAccordingToValueIfNotCorrect();
}

void GarageUI::WatchAdForCoins() {
    GameData* game = GameData::data;
    if (game && game->rewardedVideoAvailability) game->ShowRewardedVideoAd(RewardedPlacement::RewardedCoins);
}

// Starts the draw only if a locked car is left and the coins cover the price; having exactly the
// price is enough. Nothing is paid yet, as the purchase waits for the roulette to end.
void GarageUI::UnlockRandomCar() {
    GameData* game = GameData::data;
    if (!game) return;
    const bool left = LocalDataManager::Instance().AreThereCarLeftToOpen();
    dl::Log::Info(std::string("AreThereCarLeftToOpen ") + (left ? "True" : "False"));
    dl::Log::Info("GameData.data.coins " + std::to_string(game->coins));
    dl::Log::Info("GameData.data.carCost " + std::to_string(game->carCost));
    if (!left || game->coins < game->carCost) return;
    StartRoulette();
}

void GarageUI::StartRoulette() {
    // One draw at a time: a second tap during the roulette would buy a second car
    // and leave the first draw's highlight behind.
    if (rouletteRunning_) return;
    randomBtnIndex = 0;
    rouletteRunning_ = true;
    StartSequence(Roulette(kRouletteFirstWait));
}

// Moves the highlight kRouletteSteps times and multiplies the wait by kRouletteShrink after each
// step. A first wait of 0.4 with a factor of 0.5 would give 0.4, 0.2, 0.1 and so on.
dl::Sequence GarageUI::Roulette(float firstWait) {
    float wait = firstWait;
    for (int i = 0; i < kRouletteSteps; ++i) {
        MoveHighlight();
        co_await dl::WaitSeconds{wait};
        wait *= kRouletteShrink;
    }
    // The last highlight is taken off before the purchase, so the buttons are back at full alpha
    // when the new car appears.
    SetButtonAlpha(randomBtnIndex, 1);
    rouletteRunning_ = false;
    UnlockForReal();
}

// Changes only the alpha. GarageLayout recolours the same image for the selected car but keeps its
// alpha, so the two do not undo each other. An index outside the list is ignored.
void GarageUI::SetButtonAlpha(int index, float alpha) {
    if (index < 0 || index >= static_cast<int>(theButtons.size())) return;
    if (dl::SceneObject* button = theButtons[index].Get())
        if (auto* image = button->GetComponent<dl::Image>()) image->SetAlpha(alpha);
}

void GarageUI::MoveHighlight() {
    if (theButtons.empty() || randomBtnIndex >= static_cast<int>(theButtons.size())) return;
    // The old button is restored before the next is drawn. The draw may hit the same button twice,
    // and it then simply ends half transparent again.
    SetButtonAlpha(randomBtnIndex, 1);
    randomBtnIndex = LocalDataManager::Instance().GetRandomLockedCarIndex();
    if (randomBtnIndex < static_cast<int>(theButtons.size())) SetButtonAlpha(randomBtnIndex, 0.5f);
}

void GarageUI::UnlockForReal() {
    GameData* game = GameData::data;
    if (!game) return;
    // Checked again because the roulette takes time, and because StartRoulette is also an action
    // of its own that makes no such check.
    if (!LocalDataManager::Instance().AreThereCarLeftToOpen() || game->coins < game->carCost) return;
    // The highlighted index is not passed on; the index PurchaseCar returns names the new car for
    // all the steps below.
    const int index = game->PurchaseCar();
    if (CarController3* car = ControllerOf(game->GetPreviewCar(index))) car->SetOriginalColors();
    RefreshButtons();
    // Has to follow the purchase, since SelectCarPreview stores the choice only for a car that is
    // already open.
    SelectCarPreview(index);
    HideMonsterNoteIfEarned();
    StartSequence(Reveal(index));
}

// Players count from 1, so car index 0 reads as No. 1 and index 11 as No. 12.
std::string GarageUI::RevealText(int index) { return dl::i18n::TrFormat("NEW CAR!  No. {0}", {std::to_string(index + 1)}); }

dl::Sequence GarageUI::Reveal(int index) {
    // The bought car's button may be in a row that is scrolled away.
    if (auto* layout = Object().GetComponent<GarageLayout>()) layout->ScrollToShow(index);
    if (GameData* game = GameData::data)
        if (dl::SceneObject* car = game->GetPreviewCar(index))
            dl::Services::Tweens().PunchScale(car, {0.25f, 0.25f, 0.25f}, 0.6f, 6, 0.8f);
    dl::SceneObject* reveal = newCarReveal.Get();
    // Without a label object the scroll and the car's punch have still taken place; only the text
    // is left out.
    if (!reveal) co_return;
    if (auto* text = reveal->GetComponentInChildren<dl::Text>(true)) text->SetText(RevealText(index));
    reveal->SetActive(true);
    co_await dl::WaitSeconds{revealSeconds};
    reveal->SetActive(false);
}

// Searches the scene by tag rather than using the stored lists, so it also works before the first
// visit has filled them.
void GarageUI::RefreshButtons() {
    std::vector<dl::SceneObject*> found;
    GetWorld().FindAllWithTag("garagebutton", found);
    for (dl::SceneObject* b : found)
        if (auto* script = b->GetComponent<CarPreviewBtn>()) script->UpdatePreview();
}

// The note goes from the twelfth open car on: 11 leave it up, 12 hide it. Nothing here shows it
// again.
void GarageUI::HideMonsterNoteIfEarned() {
    if (LocalDataManager::Instance().NumberOfCarsOpen() > 11)
        if (dl::SceneObject* note = monsterCarsLockedText.Get()) note->SetActive(false);
}
