// The whole game built for a benchmark, as the headless program builds it: every
// component type, headless audio, the two scenes, the loading scene loaded. Frame()
// runs one frame as the headless loop does. Benches that need DRIFTLINE_BENCH_CONTENT_DIR
// (set by driftline_bench) and link dl_app include it.
#pragma once
#include <memory>
#include <string>

#include "app/HeadlessLoop.h"
#include "app/Registration.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"

namespace benchgame {

struct Game {
    dl::EngineContext context;  // first made, last ended: a fresh run's engine state
    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<dl::World> world;
    std::unique_ptr<dl::PhysicsWorld> physics;

    explicit Game(const std::string& dataDir) {
        dl::Log::SetEchoToStderr(false);
        dl::Platform::SetDataFolder(dataDir);
        dl::Platform::SetContentFolder(DRIFTLINE_BENCH_CONTENT_DIR);
        RegisterAllComponents();
        audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
        audio->SetClipFolder(std::string(DRIFTLINE_BENCH_CONTENT_DIR) + "/sounds");
        dl::AudioSystem::SetCurrent(audio.get());
        world = std::make_unique<dl::World>(DRIFTLINE_BENCH_CONTENT_DIR, context);
        physics = std::make_unique<dl::PhysicsWorld>(*world);
        world->SetSceneTemplate(0, "scenes/LoadingScene");
        world->SetSceneTemplate(1, "scenes/GameScene");
        world->LoadScene(0);
    }
    ~Game() {
        physics.reset();
        world.reset();
        dl::AudioSystem::SetCurrent(nullptr);
    }
    void Frame(float dt = 1.0f / 60.0f) { RunFrame(*world, *audio, dt, true); }
};

}  // namespace benchgame
