#include "game/core/Registration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/audio/SoundController.h"
#include "game/core/GameData.h"

namespace {
void RegisterSoundController() {
    dl::ComponentRegistry::Register<SoundController>("SoundController")
        .Field("engineSFX", &SoundController::engineSFX)
        .Field("engineLowGasSFX", &SoundController::engineLowGasSFX)
        .Field("engineIdleSFX", &SoundController::engineIdleSFX)
        .Field("skidSFX", &SoundController::skidSFX)
        .Field("carhitSFX", &SoundController::carhitSFX)
        .Field("carhitConeSFX", &SoundController::carhitConeSFX)
        .Field("musicSFX", &SoundController::musicSFX)
        .Field("explodeSFX", &SoundController::explodeSFX)
        .Field("crashSFX", &SoundController::crashSFX)
        .Field("boxShatterSFX", &SoundController::boxShatterSFX)
        .Field("CoinSFX", &SoundController::CoinSFX)
        .Field("sfxMaxDistance", &SoundController::sfxMaxDistance);
}
}  // namespace

void RegisterGameComponents() {
    GameData::Register();
    RegisterSoundController();
}
