/*
 * Simulates emitted particles on the CPU. Each step ages and moves the living ones, then, while a
 * cycle runs, adds the burst and the share owed by the emission rate through Emit, which stops at
 * the capacity. Play only arms a cycle, so its first particles appear at the next Simulate with a
 * positive dt. Size and colour are not stored but worked out from a particle's age when asked for.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"

namespace dl {
namespace {
constexpr int kHardCap = 100000;  // whatever a template says, memory stays bounded
}

int ParticleSystem::Capacity() const { return std::clamp(maxParticles, 0, kHardCap); }

void ParticleSystem::Wake() {
    // The low bit set to 1 keeps the seed from being zero, a state xorshift could never leave.
    rng_ = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Random::Range(0, 0x7fffffff))) << 1) | 1u;
    particles_.reserve(static_cast<size_t>(Capacity()));
}

void ParticleSystem::OnEnabled() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisabled() {
    // A hidden emitter shows nothing; shown again it starts afresh.
    playing_ = false;
    particles_.clear();
}

void ParticleSystem::FrameStep() { Simulate(GetWorld().DeltaTime()); }

void ParticleSystem::Play() {
    // A running system ignores the call; a stopped or finished one starts a new cycle and keeps
    // its living particles.
    if (playing_ && !finished_) return;
    playing_ = true;
    finished_ = false;
    cycleTime_ = 0;
    emitCarry_ = 0;
    burstPending_ = true;  // the burst size is read when the cycle's first step runs
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && ParticleCount() < Capacity(); ++i) Spawn();
}

float ParticleSystem::RandomUnit() {
    // xorshift64*: a private stream per system.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The top 24 bits divided by 2^24 fit a float exactly, so the result never rounds up to 1.
    return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / 16777216.0f;
}

void ParticleSystem::Spawn() {
    Particle p;
    // Uniform in a ball of shapeRadius.
    Vec3 offset;
    if (shapeRadius > 0) {
        // Draws from the cube until a point falls inside the unit ball, which about 52% do.
        do {
            offset = {RandomUnit() * 2 - 1, RandomUnit() * 2 - 1, RandomUnit() * 2 - 1};
        } while (offset.SqrMagnitude() > 1);
        offset *= shapeRadius;
    }
    // A direction within the cone around +z.
    float angle = std::clamp(shapeAngle, 0.0f, 180.0f) * kDeg2Rad;
    float cosMax = std::cos(angle);
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone instead of
    // crowding them at its axis.
    float cosT = 1 - RandomUnit() * (1 - cosMax);
    float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    float phi = RandomUnit() * 2 * kPi;
    Vec3 dir{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    if (worldSpace) {
        const Transform& t = GetTransform();
        p.position = t.Position() + t.Rotation() * offset;
        p.velocity = t.Rotation() * dir * startSpeed;
    } else {
        p.position = offset;
        p.velocity = dir * startSpeed;
    }
    p.lifetime = std::max(startLifetime, 1e-3f);
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0)) return;
    // Age and move what is there first, so a particle born this step starts at age 0.
    Vec3 gravity{0, -9.81f * gravityModifier, 0};
    if (!worldSpace) gravity = GetTransform().Rotation().Inverse() * gravity;
    size_t i = 0;
    while (i < particles_.size()) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so order is not kept; i stays put because the moved
            // one has not been stepped yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    if (!playing_ || finished_) return;
    if (burstPending_) {
        Emit(burstCount);
        burstPending_ = false;
    }
    double cycle = std::max(duration, 1e-3f);
    double end = cycleTime_ + dt;
    double emitting = dt;
    if (!looping && end >= cycle) {
        // Only the rest of the cycle emits: at 4.9 of 5 seconds, a step of 0.3 counts as 0.1.
        emitting = std::max(0.0, cycle - cycleTime_);
        finished_ = true;
    }
    emitCarry_ += std::max(0.0f, emissionRate) * emitting;
    int count = static_cast<int>(emitCarry_);
    // Rate 10 with a step of 0.16 owes 1.6: one is born now and 0.6 waits.
    emitCarry_ -= count;
    Emit(count);
    cycleTime_ = end;
    if (looping && cycleTime_ >= cycle) {
        cycleTime_ = std::fmod(cycleTime_, cycle);
        burstPending_ = true;
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return startSize * Lerp(1.0f, endSize, p.age / p.lifetime);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color f = Color::Lerp({1, 1, 1, 1}, endColor, p.age / p.lifetime);
    return {startColor.r * f.r, startColor.g * f.g, startColor.b * f.b, startColor.a * f.a};
}

Vec3 ParticleSystem::WorldPositionOf(const Particle& p) const {
    if (worldSpace) return p.position;
    return GetTransform().TransformPoint(p.position);
}

}  // namespace dl
