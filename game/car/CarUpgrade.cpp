// The car's start set-up and its upgrade levels: which visual variant shows, where
// the body and the front wheels sit on it, and the timed upgrade sequence (shake,
// effects, then after 2.5 s the next level is saved and shown). Called by the
// World (Start), GameData (the upgrade) and the garage (the level check).
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/car/CarController3.h"
#include "game/car/CarGameCalls.h"
#include "game/core/GameData.h"
#include "game/effects/SkidMarks.h"
#include "game/save/LocalDataManager.h"
#include "game/save/StoredNumbers.h"

namespace {
// Used both as the length given to the shake and as the wait before the level changes, so changing
// it here keeps the two in step.
constexpr float kUpgradeSeconds = 2.5f;
}  // namespace

// Shows the saved level's variant, then prepares the wheels and the skid mark width. A car with
// index below 12 gets wider marks as it is upgraded: level 2 gives 0.3 + 0.05 * 2 = 0.4.
void CarController3::Start() {
    int level = LocalDataManager::Instance().GetCarLevel(myCarIndex);
    // Level 0 matches no variant, so SetCarUpgrade then hides them all, and the width below never
    // falls under 0.3.
    if (level < 0) level = 0;
    SetCarUpgrade(level);
    // A gallery car needs its variant and nothing more. Leaving here also keeps it from changing
    // the width of the marks that the driven car lays.
    if (amIGalleryCar) return;
    if (!Wheels.empty()) {
        // Kept the same size as Wheels, so that index i means the same wheel in both lists; the
        // entry of a missing wheel stays empty.
        MonsterWheels.assign(Wheels.size(), {});
        for (size_t i = 0; i < Wheels.size(); ++i)
            if (dl::SceneObject* w = Wheels[i].Get()) MonsterWheels[i] = w->FindChild("MonsterWheel");
    }
    // One builder serves every car: the car that started last sets the width.
    if (SkidMarks* marks = skid.Get()) marks->MARK_WIDTH = myCarIndex >= 12 ? 0.8f : 0.3f + 0.05f * level;
}

// Levels count from 1 while the list counts from 0: level 3 shows upgradeLevels[2] and hides the
// others. With a level outside 1 to the list's size every variant is hidden, and the body and
// front wheels stay as the last shown variant left them.
void CarController3::SetCarUpgrade(int upgradeLevel) {
    for (size_t i = 0; i < upgradeLevels.size(); ++i) {
        dl::SceneObject* variant = upgradeLevels[i].Get();
        if (!variant) continue;
        if (static_cast<int>(i) + 1 != upgradeLevel) {
            variant->SetActive(false);
            continue;
        }
        variant->SetActive(true);
        // The marker's local pose is copied as it is, so it must be authored in the same local
        // space that CarBody uses.
        if (dl::SceneObject* frame = variant->FindChild("CarFramePosition"); frame && CarBody) {
            CarBody->transform.SetLocalPosition(frame->transform.LocalPosition());
            CarBody->transform.SetLocalEulerAngles(frame->transform.LocalEulerAngles());
        }
        // Slot 1 is the right front wheel and slot 0 the left. A slot is replaced only if the list
        // already has it; nothing is added here.
        if (dl::SceneObject* right = variant->FindChild("FrontRight"); right && FrontWheels.size() >= 2)
            FrontWheels[1] = right;
        if (dl::SceneObject* left = variant->FindChild("FrontLeft"); left && !FrontWheels.empty())
            FrontWheels[0] = left;
    }
}

// Compares the variant on show with the saved level and applies the level again only when its
// variant is inactive, so a car that is already right is left untouched.
void CarController3::SetCarUpgradeAccordingToValueIfNotCorrect() {
    const int level = LocalDataManager::Instance().GetCarLevel(myCarIndex);
    dl::Log::Info("correctlevel " + std::to_string(level));
    // Level 0 has no variant, and a level above the list's size would index past its end.
    if (level < 1 || level > static_cast<int>(upgradeLevels.size())) return;
    dl::SceneObject* shown = upgradeLevels[level - 1].Get();
    if (shown && !shown->ActiveSelf()) SetCarUpgrade(level);
}

void CarController3::StartUpgradeAnimationAndUpgradeCar() {
    dl::SceneObject& car = Object();
    // Must be read before the shake starts changing the scale, because UpgradeSequence puts this
    // value back at the end.
    carOrigScale = car.transform.LocalScale();
    dl::Services::Tweens().ShakeScale(&car, kUpgradeSeconds, {0.15f, 0.15f, 0.15f}, 10, dl::kLoopForever);
    const dl::Vec3 position = car.transform.Position();
    const dl::Quat rotation = car.transform.Rotation();
    dl::World& world = GetWorld();
    if (upgradeFocusEffectTemplate)
        upgradeFocusEffect = world.Instantiate(upgradeFocusEffectTemplate.name, position, rotation, &car);
    if (upgradedDoneEffectTemplate) world.Instantiate(upgradedDoneEffectTemplate.name, position, rotation, &car);
    if (upgradedSmokeEffectTemplate) {
        if (dl::SceneObject* smoke = world.Instantiate(upgradedSmokeEffectTemplate.name, position, rotation, &car))
            smoke->transform.SetLocalEulerAngles({-90, 0, 0});
    }
    // The level does not change in this call; the sequence does that once the wait is over.
    StartSequence(UpgradeSequence());
}

dl::Sequence CarController3::UpgradeSequence() {
    co_await dl::WaitSeconds{kUpgradeSeconds};
    // The shake loops for ever, so it has to be stopped before the scale is restored; otherwise it
    // would go on changing the scale.
    dl::Services::Tweens().StopAll();
    Object().transform.SetLocalScale(carOrigScale);
    GameData* game = GameData::data;
    if (!game) co_return;
    // The new level is counted from GameData's running value, not from the save: 2 becomes 3,
    // which is saved and then shown as upgradeLevels[2]. Saving first means that a later level
    // check reads the level that is on show.
    game->currentCarUpgradeStatus = AddSaturating(game->currentCarUpgradeStatus, 1);
    LocalDataManager::Instance().SetCarLevel(myCarIndex, game->currentCarUpgradeStatus);
    SetCarUpgrade(game->currentCarUpgradeStatus);
    car_game::LaunchCarUpgradedCelebrationStandEffect(*game);
}
