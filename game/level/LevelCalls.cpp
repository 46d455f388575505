#include "game/level/LevelCalls.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"
#include "game/core/GameData.h"
#include "game/save/LocalDataManager.h"

namespace level_calls {

void Vibrate(Impact impact) {
    const dl::PlatformKind platform = dl::Platform::Kind();
    if (platform != dl::PlatformKind::Android && platform != dl::PlatformKind::IPhone) return;
    if (!LocalDataManager::Instance().HapticOn()) return;
    if (impact == Impact::Light)
        dl::Services::Haptics().LightImpact();
    else
        dl::Services::Haptics().HeavyImpact();
}

void CountPickup() {
    GameData* game = GameData::data;
    if (!game) return;
    game->coins += 1;
    // May end the stage or the level; the caller's own clean-up does not depend on it.
    game->CollectCoinInStage(1);
}

void PlaceEffect(const dl::TemplateRef& effect, const dl::Transform& at) {
    if (!effect) return;
    const dl::Template* t = effect.Get();
    if (!t) return;  // the library has logged why
    at.Owner().GetWorld().Instantiate(*t, at.Position() + dl::Vec3{0, 0.5f, 0}, at.Rotation());
}

}  // namespace level_calls
