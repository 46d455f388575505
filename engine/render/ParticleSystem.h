// A particle emitter for smoke, fire, explosions and shatters: simulated in its
// frame step (headless too), drawn as camera-facing billboards. Each system draws
// random numbers from its own stream, seeded from dl::Random when it wakes, so
// seeded runs repeat. Storage is reserved once: steady frames allocate nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/LiveList.h"
#include "engine/render/Material.h"

namespace dl {

// Particles are born within a sphere of `shapeRadius`, fly along the emitter's
// forward (+z) within a cone of `shapeAngle` degrees, fall with gravityModifier x
// 9.81 and fade from startColor to startColor x endColor over their life.
// Designer fields: duration, looping, playOnAwake, startLifetime, startSpeed,
// startSize, endSize, startColor, endColor, gravityModifier, emissionRate,
// burstCount, maxParticles, shapeRadius, shapeAngle, worldSpace, material.
struct Particle {
    Vec3 position;  // world space, or emitter space when not worldSpace
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component, public LiveList<ParticleSystem> {
public:
    float duration = 5.0f;       // seconds of one emission cycle
    bool looping = true;         // cycles again after duration; else stops emitting
    bool playOnAwake = true;     // plays whenever its object becomes active
    float startLifetime = 1.0f;  // seconds
    float startSpeed = 5.0f;     // units per second
    float startSize = 1.0f;      // world units across
    float endSize = 1.0f;        // factor on startSize at the end of life
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};  // factor on startColor at the end of life
    float gravityModifier = 0.0f;
    float emissionRate = 10.0f;  // particles per second, constant over time
    int burstCount = 0;          // particles at the start of each cycle
    int maxParticles = 1000;
    float shapeRadius = 0.0f;
    float shapeAngle = 25.0f;
    bool worldSpace = true;      // particles stay where they were born when the emitter moves
    std::shared_ptr<Material> material;  // null: a default "Particle" material

    void Play();   // starts a cycle from its beginning (resumes a stopped system)
    void Stop();   // no more emission; living particles play out
    void Clear();  // removes every particle at once
    void Emit(int count);
    void SetEmissionRate(float rate) { emissionRate = rate; }

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && !finished_; }
    // Emitting, or particles left to play out.
    bool IsAlive() const { return IsEmitting() || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }

    // Size and colour of a particle at its age (for drawing).
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    Vec3 WorldPositionOf(const Particle& p) const;

    // Advances by dt seconds; the frame step calls it with the frame time.
    void Simulate(float dt);

    void Wake() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void FrameStep() override;

private:
    float RandomUnit();  // [0, 1)
    void Spawn();
    int Capacity() const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool finished_ = false;  // a non-looping cycle has ended
    bool burstPending_ = false;
    double cycleTime_ = 0;
    double emitCarry_ = 0;   // fractional particles owed to the next step
    std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace dl
