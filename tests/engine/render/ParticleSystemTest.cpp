// Particle systems as the effects use them: emission rate over time, stop and
// play-out, one-shot bursts, the particle cap, direction and gravity, hiding,
// and repeatable runs from one seed.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/platform/Random.h"
#include "engine/render/ParticleSystem.h"
#include "RenderTestSupport.h"

using namespace dl;

namespace {
// Runs emitters in a world at a fixed step of one sixtieth of a second and checks how many
// particles exist and where they are. Tests create a system, set its fields, advance the world and
// then read the count, so expected numbers follow from rate, lifetime and elapsed time. Fields set
// straight after creation still count, because particles are emitted during steps or by an
// explicit Emit call.
constexpr float kDt = 1.0f / 60.0f;

class Particles : public dl::test::RenderTest {
protected:
    // The returned pointer belongs to the new object in the world and is valid until that object
    // is destroyed. The system is already playing when it is returned.
    ParticleSystem* Emitter(float rate, float lifetime) {
        SceneObject* o = world.CreateObject("Smoke");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->emissionRate = rate;
        ps->startLifetime = lifetime;
        return ps;
    }
    void Run(float seconds) {
        // Rounds to whole steps: the float division can land just below the intended count, and
        // truncating would then drop a step.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) world.Step(kDt);
    }
};
}  // namespace

TEST_F(Particles, RateOverTimeEmitsThatManyParticlesInOneSecond) {
    for (float rate : {10.0f, 50.0f, 150.0f, 300.0f}) {
        ParticleSystem* ps = Emitter(rate, 5);
        EXPECT_TRUE(ps->IsPlaying());
        Run(1.0f);
        // The lifetime of 5 seconds outlasts the run, so no particle has died and the count equals
        // the number emitted, give or take one.
        EXPECT_NEAR(ps->ParticleCount(), rate, 1.0f) << rate;
        world.Destroy(&ps->Object());
        world.FlushDestroys();
    }
}

TEST_F(Particles, ARateSetWhilePlayingTakesOverAndZeroEmitsNothing) {
    ParticleSystem* ps = Emitter(0, 5);
    Run(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_TRUE(ps->IsAlive());  // playing, even if it emits nothing
    ps->SetEmissionRate(300);
    Run(0.5f);
    // 300 * 0.5 = 150. The second spent at rate zero must not build up particles that are released
    // later.
    EXPECT_NEAR(ps->ParticleCount(), 150, 1);
}

TEST_F(Particles, StoppedSystemsPlayOutTheirParticlesThenAreNoLongerAlive) {
    ParticleSystem* ps = Emitter(100, 0.5f);
    Run(1.0f);
    EXPECT_NEAR(ps->ParticleCount(), 50, 2);  // half a second of particles live at a time
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    Run(0.25f);
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_GT(ps->ParticleCount(), 0);
    // With the 0.25 seconds above this makes 0.55, longer than the 0.5 second lifetime, so even
    // the last particle emitted is gone.
    Run(0.3f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    Run(0.1f);
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_GT(ps->ParticleCount(), 0);
}

TEST_F(Particles, AOneShotBurstEndsByItselfAndPlayFiresItAgain) {
    ParticleSystem* ps = Emitter(0, 0.4f);
    ps->looping = false;
    ps->duration = 0.2f;
    ps->burstCount = 30;
    ps->Play();  // already playing from creation: a no-op
    world.Step(kDt);
    EXPECT_EQ(ps->ParticleCount(), 30);
    // About 0.32 seconds have passed: beyond the 0.2 second duration, but short of the 0.4 second
    // lifetime, so emission is over while the particles live on.
    Run(0.3f);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsAlive());
    Run(0.2f);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    world.Step(kDt);
    EXPECT_EQ(ps->ParticleCount(), 30);
}

TEST_F(Particles, TheParticleCapHolds) {
    ParticleSystem* ps = Emitter(1000, 5);
    ps->maxParticles = 40;
    Run(1.0f);
    // At this rate and lifetime nothing dies during the run, so the count reaches the cap and has
    // to stay there exactly.
    EXPECT_EQ(ps->ParticleCount(), 40);
}

TEST_F(Particles, ParticlesFlyAlongTheEmittersForwardAndFallWithGravity) {
    ParticleSystem* ps = Emitter(0, 10);
    // With no spread the direction is exactly forward, so the distance after one second is the
    // start speed, 2.
    ps->shapeAngle = 0;
    ps->startSpeed = 2;
    ps->Object().transform.SetPosition({0, 5, 0});
    ps->Object().transform.SetEulerAngles({0, 90, 0});  // forward is now +x
    ps->Emit(1);
    Run(1.0f);
    ASSERT_EQ(ps->ParticleCount(), 1);
    Vec3 p = ps->WorldPositionOf(ps->Particles()[0]);
    EXPECT_NEAR(p.x, 2, 0.05f);
    EXPECT_NEAR(p.y, 5, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);

    // Removes the first particle, so that index 0 below is the one emitted under gravity.
    ps->Clear();
    ps->gravityModifier = 1;
    ps->startSpeed = 0;
    ps->Emit(1);
    Run(1.0f);
    // Stepped integration of a fall from rest: within a few percent of g t^2 / 2.
    EXPECT_NEAR(ps->WorldPositionOf(ps->Particles()[0]).y, 5 - 0.5f * 9.81f, 0.15f);
}

TEST_F(Particles, HidingClearsASystemAndShowingPlaysItAgain) {
    ParticleSystem* ps = Emitter(60, 5);
    Run(0.5f);
    ASSERT_GT(ps->ParticleCount(), 0);
    ps->Object().SetActive(false);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    ps->Object().SetActive(true);
    EXPECT_TRUE(ps->IsPlaying());
    Run(0.5f);
    // 60 * 0.5 = 30, counted from empty. Particles surviving the hiding would bring this to about
    // 60.
    EXPECT_NEAR(ps->ParticleCount(), 30, 1);

    ParticleSystem* idle = Emitter(60, 5);
    // Set after creation, when the system is already playing. Hiding stops it, and showing it
    // again then consults this flag and leaves it stopped.
    idle->playOnAwake = false;
    idle->Object().SetActive(false);
    idle->Object().SetActive(true);
    Run(0.5f);
    EXPECT_FALSE(idle->IsPlaying());
    EXPECT_EQ(idle->ParticleCount(), 0);
}

TEST(ParticleRuns, TheSameSeedGivesTheSameParticles) {
    // This test does not use the fixture, so it registers the render components itself before
    // adding one.
    dl::RegisterRenderComponents();
    auto run = [](std::uint64_t seed) {
        // Seeds the generator before anything is created and uses a new world per run, so that no
        // state carries over from the run before.
        Random::Seed(seed);
        World world;
        SceneObject* o = world.CreateObject("Fire");
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->emissionRate = 200;
        ps->shapeRadius = 0.5f;
        ps->shapeAngle = 40;
        for (int i = 0; i < 30; ++i) world.Step(kDt);
        std::vector<Vec3> positions;
        for (const Particle& p : ps->Particles()) positions.push_back(p.position);
        return positions;
    };
    auto a = run(7), b = run(7), c = run(8);
    // Two empty lists would compare equal, so the runs must first be shown to have produced
    // particles.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}
