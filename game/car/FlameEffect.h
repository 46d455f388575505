// Exhaust and engine flames on a car: they burn (their emission rates go up to
// full) while the player steers either way and go out the frame the steering is
// released. Sits on the cars that have flames; reads GameData's steering tests.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace dl {
class ParticleSystem;
}

class FlameEffect : public dl::Component {
public:
    std::vector<dl::Ref<dl::ParticleSystem>> ExhaustPipeFlames;
    std::vector<dl::Ref<dl::ParticleSystem>> EngineFlames;
    float fullExhaustEmissionRate = 300;  // particles per second, each exhaust flame
    float fullEngineEmissionRate = 150;   // particles per second, each engine flame

    // Constant emission rates for every exhaust and every engine flame.
    void SetEmissionRate(float newRateExhaust, float newRateEngine);

    void Start() override { SetEmissionRate(0, 0); }
    void OnEnabled() override { SetEmissionRate(0, 0); }
    void FrameStep() override;
};
