/*
 * Binds type and field names, given as strings, to the effect components and their members.
 * RegisterEffectsComponents() is the entry point; it has SkidMarks register itself and handles the
 * other types directly. The strings are independent of the C++ names, so renaming a member leaves
 * the name that templates use unchanged, while changing a string breaks the templates that carry
 * it.
 */
#include "game/effects/EffectsRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderFields.h"
#include "engine/ui/Image.h"
#include "game/effects/AutoDestroyParticleSystem.h"
#include "game/effects/CameraShake.h"
#include "game/effects/CameraShakeOnStart.h"
#include "game/effects/FlameEffect.h"
#include "game/effects/FlyByEffect.h"
#include "game/effects/SkidMarks.h"

// Exposes only the material and the tuning; the ring, the mesh arrays and the write position are
// run state and stay out.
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
    // The fields left out, such as goingUp, camMove and destroyed, are set by OnEnabled() at the
    // start of each run.
    dl::ComponentRegistry::Register<FlyByEffect>("FlyByEffect")
        .Field("flyByImage", &FlyByEffect::flyByImage)
        .Field("timeOfFullyVisible", &FlyByEffect::timeOfFullyVisible)
        .Field("moveSpeed", &FlyByEffect::moveSpeed)
        .Field("alphaSpeed", &FlyByEffect::alphaSpeed)
        .Field("camSpeed", &FlyByEffect::camSpeed);
    dl::ComponentRegistry::Register<FlameEffect>("FlameEffect")
        .Field("ExhaustPipeFlames", &FlameEffect::ExhaustPipeFlames)
        .Field("EngineFlames", &FlameEffect::EngineFlames)
        .Field("fullExhaustEmissionRate", &FlameEffect::fullExhaustEmissionRate)
        .Field("fullEngineEmissionRate", &FlameEffect::fullEngineEmissionRate);
    dl::ComponentRegistry::Register<CameraShake>("CameraShake")
        .Field("frequency", &CameraShake::frequency)
        .Field("maxMagnitude", &CameraShake::maxMagnitude);
    dl::ComponentRegistry::Register<CameraShakeOnStart>("CameraShakeOnStart")
        .Field("magnitude", &CameraShakeOnStart::magnitude)
        .Field("duration", &CameraShakeOnStart::duration);
}
