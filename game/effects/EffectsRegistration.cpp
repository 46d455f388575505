/*
 * Ties the names used in templates to the effect classes and to the members a designer may set.
 * State the components work out while running, such as the stand's lift so far or the slider
 * FadeOut looks up in Start, is left out.
 */
#include "game/effects/EffectsRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFields.h"
#include "engine/ui/Image.h"
#include "game/effects/AutoDestroyParticleSystem.h"
#include "game/effects/CameraShake.h"
#include "game/effects/CameraShakeOnStart.h"
#include "game/effects/CelebrationStandHandler.h"
#include "game/effects/FadeOut.h"
#include "game/effects/SkidMarks.h"

// The defaults show the units: a MARK_WIDTH of 0.3 puts each edge 0.15 from the centre line, a
// LengthOfFadingTrail of 4 fades 4 * 4 = 16 slots ahead of the write position, and a
// ScaleIntensity of 0.5 stores a full-strength mark as 127 of 255.
void SkidMarks::Register() {
    dl::ComponentRegistry::Register<SkidMarks>("SkidMarks")
        .Field("skidmarksMaterial", &SkidMarks::skidmarksMaterial)
        .Field("MARK_WIDTH", &SkidMarks::MARK_WIDTH)
        .Field("LengthOfFadingTrail", &SkidMarks::LengthOfFadingTrail)
        .Field("ScaleIntensity", &SkidMarks::ScaleIntensity);
}

void RegisterEffectsComponents() {
    SkidMarks::Register();
    dl::ComponentRegistry::Register<AutoDestroyParticleSystem>("AutoDestroyParticleSystem")
        .Field("isAliveFix", &AutoDestroyParticleSystem::isAliveFix);
    dl::ComponentRegistry::Register<CameraShake>("CameraShake")
        .Field("frequency", &CameraShake::frequency)
        .Field("maxMagnitude", &CameraShake::maxMagnitude);
    dl::ComponentRegistry::Register<CameraShakeOnStart>("CameraShakeOnStart")
        .Field("magnitude", &CameraShakeOnStart::magnitude)
        .Field("duration", &CameraShakeOnStart::duration);
    dl::ComponentRegistry::Register<FadeOut>("FadeOut")
        .Field("BGImg", &FadeOut::BGImg)
        .Field("BGImg2", &FadeOut::BGImg2)
        .Field("LogoBG", &FadeOut::LogoBG)
        .Field("rateToFade", &FadeOut::rateToFade);
    dl::ComponentRegistry::Register<CelebrationStandHandler>("CelebrationStandHandler")
        .Field("liftUp", &CelebrationStandHandler::liftUp)
        .Field("LevelCompleteEffect", &CelebrationStandHandler::LevelCompleteEffect)
        .Field("CarUpgradedEffect", &CelebrationStandHandler::CarUpgradedEffect);
}

