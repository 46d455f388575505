// The whole game headless: one frame of a named starter level with the car
// drifting (frame loop, physics, every component, UI and services), and the
// loading sequence's own work from the loading scene to the main menu with its
// pauses taken out (each frame is long enough to pass one pause).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "app/HeadlessLoop.h"
#include "app/Registration.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"
#include "game/core/GameData.h"
#include "game/save/SaveCommand.h"

namespace {
struct Game {
    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<dl::World> world;
    std::unique_ptr<dl::PhysicsWorld> physics;

    explicit Game(const std::string& dataDir) {
        dl::Log::SetEchoToStderr(false);
        dl::Platform::SetDataFolder(dataDir);
        dl::Platform::SetContentFolder(DRIFTLINE_BENCH_CONTENT_DIR);
        RegisterAllComponents();
        dl::Services::Reset();
        audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
        audio->SetClipFolder(std::string(DRIFTLINE_BENCH_CONTENT_DIR) + "/sounds");
        dl::AudioSystem::SetCurrent(audio.get());
        world = std::make_unique<dl::World>(DRIFTLINE_BENCH_CONTENT_DIR);
        physics = std::make_unique<dl::PhysicsWorld>(*world);
        world->SetSceneTemplate(0, "scenes/LoadingScene");
        world->SetSceneTemplate(1, "scenes/GameScene");
        world->LoadScene(0);
    }
    ~Game() {
        physics.reset();
        world.reset();
        dl::AudioSystem::SetCurrent(nullptr);
        dl::Input::Get().ReleaseAll();
        dl::Input::Get().BeginFrame();
    }
    void Frame(float dt) { RunFrame(*world, *audio, dt, true); }
};

std::string FreshDataDir(int currentLevel) {
    const auto dir = std::filesystem::temp_directory_path() / ("dl_bench_game_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ostringstream out, err;
    RunSaveCommand({"save", "set", (dir / "data.dat").string(), "--int", "currentlevel=" + std::to_string(currentLevel)},
                   out, err);
    return dir.string();
}

void BM_DriftingFrameOfAStarterLevel(benchmark::State& state) {
    Game game(FreshDataDir(0));
    for (int i = 0; i < 120; ++i) game.Frame(1.0f / 60.0f);  // loading, main menu
    dl::Input::Get().SetKey(dl::Key::A, true);                 // ready, play, drift left
    for (int i = 0; i < 60; ++i) game.Frame(1.0f / 60.0f);
    for (auto _ : state) game.Frame(1.0f / 60.0f);
    GameData* g = GameData::data;
    state.counters["carHealth"] = g ? g->carHealth : -1;
    state.counters["playing"] = g && g->gameState == GameState::Playing;
}
BENCHMARK(BM_DriftingFrameOfAStarterLevel)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_LoadingToTheMainMenu(benchmark::State& state) {
    const std::string dir = FreshDataDir(0);
    for (auto _ : state) {
        Game game(dir);
        int frames = 0;
        // 0.25 s frames: every 0.1 s and 0.2 s pause is over after one frame.
        while (frames < 100 && !(GameData::data && GameData::data->gameState == GameState::MainMenu &&
                                 GameData::data->carCost != 0 && GameData::data->areAdCallbacksEnabled &&
                                 !GameData::data->previewCarObjects.empty())) {
            game.Frame(0.25f);
            ++frames;
        }
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_LoadingToTheMainMenu)->Unit(benchmark::kMillisecond);
}  // namespace
