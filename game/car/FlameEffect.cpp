/*
 * Steering is read afresh each frame and both flame groups get either their full rates or zero.
 */
#include "game/car/FlameEffect.h"

#include "engine/render/ParticleSystem.h"
#include "game/core/GameData.h"

void FlameEffect::SetEmissionRate(float newRateExhaust, float newRateEngine) {
    for (const auto& flame : ExhaustPipeFlames)
        if (dl::ParticleSystem* p = flame.Get()) p->SetEmissionRate(newRateExhaust);
    for (const auto& flame : EngineFlames)
        if (dl::ParticleSystem* p = flame.Get()) p->SetEmissionRate(newRateEngine);
}

void FlameEffect::FrameStep() {
    GameData* game = GameData::data;
    // With no live GameData the flames keep the rates last set, which are zero after a start or
    // activation.
    if (!game) return;
    if (game->IsTurningLeft() || game->IsTurningRight())
        SetEmissionRate(fullExhaustEmissionRate, fullEngineEmissionRate);
    else
        SetEmissionRate(0, 0);
}
