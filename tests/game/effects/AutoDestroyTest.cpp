// One-shot effects remove themselves once their particles have played out.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/effects/AutoDestroyParticleSystem.h"

namespace {
// With emissionRate at 0 the burst of 5 is the sole source of particles, so a one-shot system's
// end is known: the burst's particles outlive the 0.2 s cycle by 0.1 s.
dl::ParticleSystem* AddSystem(dl::SceneObject& o, bool looping) {
    auto* ps = o.AddComponent<dl::ParticleSystem>();
    ps->looping = looping;
    ps->duration = 0.2f;
    ps->emissionRate = 0;
    ps->burstCount = 5;
    ps->startLifetime = 0.3f;
    return ps;
}

// Returns the 1-based frame after which the object no longer exists, or -1 if it outlasts the
// limit. The Ref tests false once its object is destroyed, so the loop can poll it after the
// destruction, which a raw pointer would not allow.
int FramesUntilGone(dl::World& world, dl::Ref<dl::SceneObject> object, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
        world.Step(1.0f / 60.0f);
        if (!object) return frame;
    }
    return -1;
}
}  // namespace

TEST(AutoDestroyParticleSystem, RemovesItsObjectOnceTheEffectHasPlayedOut) {
    dl::World world;
    struct Case {
        const char* what;
        bool onChild, looping, withSystem;
        bool gone;
    } cases[] = {
        {"its own one-shot system", false, false, true, true},
        {"its first child's system", true, false, true, true},
        {"a looping system plays on", false, true, true, false},
        {"no system: nothing happens", false, false, false, false},
    };
    for (const Case& c : cases) {
        dl::SceneObject* effect = world.CreateObject("effect");
        if (c.withSystem) AddSystem(c.onChild ? *world.CreateObject("child", effect) : *effect, c.looping);
        effect->AddComponent<AutoDestroyParticleSystem>();
        const int frames = FramesUntilGone(world, effect, 120);
        if (c.gone) {
            // The burst at the start lives 0.3 s (18 frames), beyond the 0.2 s cycle.
            EXPECT_GE(frames, 18) << c.what;
            // The upper bound leaves six frames of slack after the 18 that the burst lives.
            EXPECT_LT(frames, 25) << c.what;
        } else {
            // The limit of 120 frames is 2 s, ten cycles of the looping system.
            EXPECT_EQ(frames, -1) << c.what;
            // The cases share one world, so a survivor is removed before the next case builds its
            // own effect.
            world.Destroy(effect);
            world.FlushDestroys();
        }
    }
}
