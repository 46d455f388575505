/*
 * Ties each designer field's name to the SoundController member that receives its value.
 */
#include "game/audio/SoundRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/audio/SoundController.h"

// The built sources and the turn counters are left out because they are run-time state. Start()
// reads the clip names and the distance once, so values set later don't alter sources already
// built.
void RegisterSoundComponents() {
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
