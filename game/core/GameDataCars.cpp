// Cars and coins: putting the player's car on the stage's start marker, putting
// it back after a crash, swapping models, the celebration stand, the garage's
// preview cars, purchases and the coin balance.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/RunControl.h"
#include "game/core/GameData.h"
#include "game/core/StageCar.h"
#include "game/effects/CelebrationStandHandler.h"
#include "game/save/LocalDataManager.h"
#include "game/save/StoredNumbers.h"

namespace {
constexpr float kPreviewSpacing = 30;

// The camera follows the new car and the body's collision forwarder reports to it.
void LinkNewCar(dl::World& world, dl::SceneObject& car) {
    if (dl::SceneObject* camera = world.FindWithTag("MainCamera"))
        if (auto* follow = camera->GetComponent<StageCamera>()) follow->FollowCar(car);
    if (auto* controller = car.GetComponent<StageCar>()) controller->LinkBody();
}

const dl::Template* CarTemplate(const std::vector<dl::TemplateRef>& templates, int index) {
    if (index < 0 || index >= static_cast<int>(templates.size())) return nullptr;
    return templates[index].Get();
}

// The car of `index`, or the first car when that one cannot be built (`index`
// then becomes 0 for the rest of the run; the save keeps the player's choice).
// Without even the first car there is no game: the run fails, naming the file.
dl::SceneObject* BuildCar(dl::World& world, const std::vector<dl::TemplateRef>& templates, int& index,
                          dl::Vec3 position, dl::Quat rotation) {
    auto build = [&](int i) -> dl::SceneObject* {
        const dl::Template* t = CarTemplate(templates, i);
        return t ? world.Instantiate(*t, position, rotation) : nullptr;
    };
    if (dl::SceneObject* car = build(index)) return car;
    if (index != 0) {
        dl::Log::Error("car " + std::to_string(index) + " cannot be loaded; the first car is driven instead");
        if (dl::SceneObject* car = build(0)) {
            index = 0;
            return car;
        }
    }
    const std::string file = templates.empty() ? std::string("(GameData lists no car templates)")
                                               : world.Templates().Folder() + "/" + templates[0].name + ".json";
    dl::RunControl::Fail("Driftline cannot start: the first car cannot be loaded from " + file);
    return nullptr;
}
}  // namespace

int GameData::PlayableCarIndex(int storedIndex) const {
    const int count = carTemplates.empty() ? NumberOfCars : static_cast<int>(carTemplates.size());
    if (storedIndex >= 0 && storedIndex < count) return storedIndex;
    LocalDataManager& store = LocalDataManager::Instance();
    int index = 0;
    for (int i = 0; i < std::min(count, NumberOfCars); ++i)
        if (store.IsCarOpen(i)) {
            index = i;
            break;
        }
    dl::Log::Error("the saved car " + std::to_string(storedIndex) + " is not one of the " + std::to_string(count) +
                   " cars; car " + std::to_string(index) + " is driven until a car is picked");
    return index;
}

void GameData::CreateTheCar() {
    dl::Log::Info("CreateTheCar enter");
    if (carTemplates.empty()) return;
    dl::Log::Info("CreateTheCar enter 2");
    if (dl::SceneObject* car = currentCar.Get()) {
        dl::Log::Info("CreateTheCar enter 3");
        car->SetActive(false);  // no longer found by its tag
        GetWorld().Destroy(car);
    }
    ChangeTheCar();
}

void GameData::ChangeTheCar() {
    dl::World& world = GetWorld();
    dl::SceneObject* spot = world.FindWithTag("carmain");
    if (!spot) return;
    dl::Log::Info("CreateTheCar enter 3");
    const dl::Vec3 position = spot->transform.Position();
    const dl::Quat rotation = spot->transform.Rotation();
    const int wanted = currentCarIndex;
    dl::SceneObject* car = BuildCar(world, carTemplates, currentCarIndex, position, rotation);
    if (!car) return;
    if (currentCarIndex != wanted) currentCarUpgradeStatus = LocalDataManager::Instance().GetCarLevel(currentCarIndex);
    currentCar = car;
    carHealth = 1;
    if (dl::SceneObject* old = carStartMarker.Get()) world.Destroy(old);
    dl::SceneObject* marker = world.CreateObject("carStartMarker");
    marker->transform.SetPositionAndRotation(position, rotation);
    carStartMarker = marker;
    world.Destroy(spot);
    LinkNewCar(world, *car);
    dl::Log::Info("CreateTheCar enter 4");
}

void GameData::ResetTheCar() {
    dl::SceneObject* car = currentCar.Get();
    if (!car) return;
    carHealth = 1;
    dl::SceneObject* marker = carStartMarker.Get();
    if (!marker) return;
    dl::World& world = GetWorld();
    world.Destroy(car);
    dl::SceneObject* fresh =
        BuildCar(world, carTemplates, currentCarIndex, marker->transform.Position(), marker->transform.Rotation());
    if (!fresh) return;
    currentCar = fresh;
    carHealth = 1;
    LinkNewCar(world, *fresh);
}

void GameData::LaunchCarCelebration() {
    const dl::Template* t = celebrationStandTemplate.Get();
    dl::SceneObject* car = currentCar.Get();
    if (!t || !car) return;
    dl::SceneObject* stand = GetWorld().Instantiate(*t, car->transform.Position(), car->transform.Rotation());
    if (!stand) return;
    celebrationStand = stand;
    car->SetParent(stand, true);
}

void GameData::LaunchCarUpgradedCelebrationStandEffect() {
    if (dl::SceneObject* stand = celebrationStand.Get())
        if (auto* handler = stand->GetComponent<CelebrationStandHandler>()) handler->SetCarUpgradeEffect();
}

void GameData::UpgradeTheCarWithEffects() {
    if (dl::SceneObject* car = currentCar.Get())
        if (auto* controller = car->GetComponent<StageCar>()) controller->StartUpgradeAnimationAndUpgradeCar();
}

namespace {
// The price comes from the save file: a negative one would make a purchase pay
// the player, a huge one would lock the garage for ever. Outside what the game
// ever asks, the price is the one its own steps give: 250 for the first car
// bought, 250 more for each one after, at most 1000 (every car but the first
// owned was bought).
int StoredCarPrice(const LocalDataManager& store) {
    const int stored = store.CurrentCarCost();
    if (stored >= 0 && stored <= 1000) return stored;
    const int price = std::clamp(250 * store.NumberOfCarsOpen(), 250, 1000);
    dl::Log::Error("the saved price of the next car, " + std::to_string(stored) + ", is not one the game asks; it is " +
                   std::to_string(price));
    return price;
}
}  // namespace

int GameData::PurchaseCar() {
    LocalDataManager& store = LocalDataManager::Instance();
    carCost = StoredCarPrice(store);
    if (coins < carCost) return 0;
    coins = AddSaturating(coins, -carCost);
    carCost = std::min(AddSaturating(carCost, 250), 1000);
    store.SetCurrentCarCost(carCost);
    const int index = store.GetRandomLockedCarIndex();
    store.SetCarOpen(index, true);
    store.SetCoins(coins);
    return index;
}

void GameData::IncreaseCoins(int) { coins = AddSaturating(coins, 1); }

namespace {
dl::SceneObject* MakePreviewCar(dl::World& world, const dl::Template* t, int index) {
    if (!t) return nullptr;
    dl::SceneObject* car = world.Instantiate(*t, {kPreviewSpacing * index, 0, 0}, dl::Quat::Identity());
    if (!car) return nullptr;
    car->SetTag("Untagged");  // never found as "carmain"
    if (auto* controller = car->GetComponent<StageCar>()) controller->MarkAsGalleryCar();
    // A gallery car never touches anything: out of the physics world, waiting on its
    // spot while the garage is up, it picks up no coin and pushes no crate there.
    std::vector<dl::Collider*> colliders;
    car->GetComponentsInChildren(colliders, true);
    for (dl::Collider* c : colliders) c->SetEnabled(false);
    std::vector<dl::Rigidbody*> bodies;
    car->GetComponentsInChildren(bodies, true);
    for (dl::Rigidbody* b : bodies) b->SetEnabled(false);
    return car;
}
}  // namespace

void GameData::PreloadGarageCars(int startIndex, int endIndex) {
    if (previewCarObjects.empty()) previewCarObjects.assign(carTemplates.size(), {});
    for (int i = std::max(0, startIndex); i <= endIndex && i < static_cast<int>(previewCarObjects.size()); ++i) {
        if (previewCarObjects[i]) continue;
        dl::SceneObject* car = MakePreviewCar(GetWorld(), CarTemplate(carTemplates, i), i);
        if (!car) continue;
        previewCarObjects[i] = car;
        if (dl::SceneObject* holder = previewCarsObject.Get()) car->SetParent(holder, true);
        // Built, a car the player does not drive needs its template again only when
        // picked (read afresh then): 24 parsed car templates are some 3 MB.
        if (i != currentCarIndex) GetWorld().Templates().Release(carTemplates[i].name);
    }
}

dl::SceneObject* GameData::GetPreviewCar(int index) {
    if (previewCarObjects.empty()) previewCarObjects.assign(carTemplates.size(), {});
    if (index < 0 || index >= static_cast<int>(previewCarObjects.size())) return nullptr;
    if (!previewCarObjects[index])
        previewCarObjects[index] = MakePreviewCar(GetWorld(), CarTemplate(carTemplates, index), index);
    return previewCarObjects[index].Get();
}

int GameData::GetNextCarPrice() {
    const int k = LocalDataManager::Instance().NumberOfCarsOpen() + 1;
    return k < 5 ? CarPrices[k] : CarPrices[4];
}
