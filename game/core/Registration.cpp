/*
 * Connects the component names used in templates with the C++ classes and the fields a designer
 * may set. RegisterGameComponents is the single entry point: it runs the small helpers for the
 * types registered here and calls the registration functions of the car, effects, tutorial,
 * free-drive and screen code. The helpers share no state of their own; what they register goes
 * into ComponentRegistry.
 */
#include "game/core/Registration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/audio/SoundController.h"
#include "game/car/CarRegistration.h"
#include "game/core/GameData.h"
#include "game/core/LoadingScreen.h"
#include "game/core/PointerSteering.h"
#include "game/effects/CelebrationStandHandler.h"
#include "game/effects/CrashEffect.h"
#include "game/effects/EffectsRegistration.h"
#include "game/effects/FadeOut.h"
#include "game/freedrive/FreeDriveRegistration.h"
#include "game/tutorial/TutorialRegistration.h"
#include "game/ui/ScreensRegistration.h"

namespace {
// The strings are the names seen from outside, separate from the members they point to, so
// renaming a member in C++ does not require a change to its string.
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


void RegisterStartUp() {
    // Only the spinner image is a designer field; the slider is looked up in Start and the load
    // handle is created while running.
    dl::ComponentRegistry::Register<LoadingScreen>("LoadingScreen").Field("rotatingImage", &LoadingScreen::rotatingImage);
    dl::ComponentRegistry::Register<FadeOut>("FadeOut")
        .Field("BGImg", &FadeOut::BGImg)
        .Field("BGImg2", &FadeOut::BGImg2)
        .Field("LogoBG", &FadeOut::LogoBG)
        .Field("rateToFade", &FadeOut::rateToFade);
}

// The threshold alone can be set from outside; the pressed flags are private running state.
void RegisterSteering() {
    dl::ComponentRegistry::Register<PointerSteering>("PointerSteering")
        .Field("gamepadThreshold", &PointerSteering::gamepadThreshold);
}

void RegisterCelebrationStand() {
    dl::ComponentRegistry::Register<CelebrationStandHandler>("CelebrationStandHandler")
        .Field("liftUp", &CelebrationStandHandler::liftUp)
        .Field("LevelCompleteEffect", &CelebrationStandHandler::LevelCompleteEffect)
        .Field("CarUpgradedEffect", &CelebrationStandHandler::CarUpgradedEffect);
}

void RegisterCrashEffect() {
    dl::ComponentRegistry::Register<CrashEffect>("CrashEffect").Field("crashEffect", &CrashEffect::crashEffect);
}
}  // namespace

// A new component type needs a call that is reached from here, directly or through one of the
// group functions.
void RegisterGameComponents() {
    GameData::Register();
    RegisterSoundController();
    RegisterStartUp();
    RegisterCelebrationStand();
    RegisterCrashEffect();
    RegisterSteering();
    RegisterCarComponents();
    RegisterEffectsComponents();
    RegisterTutorialComponents();
    RegisterFreeDriveComponents();
    // The screens, after the effects.
    RegisterScreenComponents();
}
