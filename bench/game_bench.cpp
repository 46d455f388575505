// The whole game headless: one frame of a named starter level with the car
// drifting (frame loop, physics, every component, UI and services), with and
// without the 24 hidden garage cars; the idle main menu; a drive on each endless
// template; the UI pass alone of a driven starter frame; the same starter scene as bare Bullet (the anchor the game frame is
// held to); and the loading sequence's own work from the loading scene to the
// main menu with its pauses taken out (each frame is long enough to pass one pause).
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <vector>

#include <filesystem>
#include <memory>
#include <sstream>

#include "app/HeadlessLoop.h"
#include "app/Registration.h"
#include "bench/BareBullet.h"
#include "bench/BenchGame.h"
#include "engine/render/ScreenDraw.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameData.h"
#include "game/save/SaveCommand.h"

namespace {
using benchgame::Game;

std::string FreshDataDir(int currentLevel) {
    const auto dir = std::filesystem::temp_directory_path() / ("dl_bench_game_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ostringstream out, err;
    RunSaveCommand({"save", "set", (dir / "data.dat").string(), "--int", "currentlevel=" + std::to_string(currentLevel)},
                   out, err);
    return dir.string();
}

constexpr float kDt = 1.0f / 60.0f;

// Loading, the main menu, then A held: ready, play, drift left.
void DriveOff(Game& game) {
    for (int i = 0; i < 120; ++i) game.Frame(kDt);
    dl::Input::Get().SetKey(dl::Key::A, true);
    for (int i = 0; i < 60; ++i) game.Frame(kDt);
}

void Report(benchmark::State& state) {
    GameData* g = GameData::data;
    state.counters["carHealth"] = g ? g->carHealth : -1;
    state.counters["playing"] = g && g->gameState == GameState::Playing;
    state.counters["objects"] = dl::World::Current().Objects().size();
    state.counters["quads"] = dl::ScreenQuads::Frame().Size();
}

void BM_DriftingFrameOfAStarterLevel(benchmark::State& state) {
    Game game(FreshDataDir(0));
    DriveOff(game);
    for (auto _ : state) game.Frame(kDt);
    Report(state);
}
BENCHMARK(BM_DriftingFrameOfAStarterLevel)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The same, after the garage preview cars (hidden while driving) are gone: the
// ratio of the two is what hidden objects cost a frame.
void BM_DriftingFrameWithoutTheGarageCars(benchmark::State& state) {
    Game game(FreshDataDir(0));
    for (int i = 0; i < 120; ++i) game.Frame(kDt);
    if (GameData* g = GameData::data) {
        for (auto& car : g->previewCarObjects)
            if (dl::SceneObject* o = car.Get()) game.world->Destroy(o);
        g->previewCarObjects.clear();
    }
    dl::Input::Get().SetKey(dl::Key::A, true);
    for (int i = 0; i < 60; ++i) game.Frame(kDt);
    for (auto _ : state) game.Frame(kDt);
    Report(state);
}
BENCHMARK(BM_DriftingFrameWithoutTheGarageCars)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_IdleMainMenuFrame(benchmark::State& state) {
    Game game(FreshDataDir(3));  // past the tutorial: the menu waits for a touch
    for (int i = 0; i < 120; ++i) game.Frame(kDt);
    for (auto _ : state) game.Frame(kDt);
    GameData* g = GameData::data;
    state.counters["mainMenu"] = g && g->gameState == GameState::MainMenu;
    state.counters["objects"] = game.world->Objects().size();
}
BENCHMARK(BM_IdleMainMenuFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Level 80 + t plays endless template t (of three) on its first lap.
void BM_DriftingFrameOfAnEndlessLevel(benchmark::State& state) {
    Game game(FreshDataDir(81 + static_cast<int>(state.range(0))));
    DriveOff(game);
    for (auto _ : state) game.Frame(kDt);
    Report(state);
}
BENCHMARK(BM_DriftingFrameOfAnEndlessLevel)->DenseRange(0, 2)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The UI pass (UiSystem::Draw) of a driven frame of the starter level, the rest of
// the frame run as RunFrame runs it but not timed; the HUD does not change while the
// car drifts, once the hints have faded (a few seconds). Manual time: the pass is
// timed alone, with the steady clock.
void BM_UiPassOfADrivenFrame(benchmark::State& state) {
    Game game(FreshDataDir(0));
    DriveOff(game);
    for (int i = 0; i < 240; ++i) game.Frame(kDt);
    dl::Input& input = dl::Input::Get();
    dl::UiSystem& ui = dl::UiSystem::Get();
    dl::ScreenQuads& quads = dl::ScreenQuads::Frame();
    const std::uint64_t keptBefore = ui.KeptDrawsUsed();
    for (auto _ : state) {
        input.BeginFrame();
        ui.HandlePointer(input);
        game.world->Step(kDt);
        dl::Services::Tick(*game.world);
        game.audio->Update(kDt);
        const auto t0 = std::chrono::steady_clock::now();
        quads.Clear();
        ui.Draw(quads);
        const auto t1 = std::chrono::steady_clock::now();
        game.world->RunGuiPass();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    Report(state);
    state.counters["keptCanvases"] = static_cast<double>(ui.KeptDrawsUsed() - keptBefore) / state.iterations();
}
BENCHMARK(BM_UiPassOfADrivenFrame)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The anchor: the starter level's colliders and the car in bare Bullet, one fixed step.
void BM_BareBulletStepOfTheStarterLevel(benchmark::State& state) {
    Game game(FreshDataDir(0));
    DriveOff(game);
    GameData* g = GameData::data;
    BareBullet bare(*game.world, g ? g->currentCar.Get() : nullptr);
    const float step = game.world->FixedDeltaTime();
    for (int i = 0; i < 50; ++i) bare.Step(step);
    for (auto _ : state) bare.Step(step);
    state.counters["objects"] = bare.Objects();
}
BENCHMARK(BM_BareBulletStepOfTheStarterLevel)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Game frames and bare steps of the same scene, taken in turn so that both see the
// same machine load; the counters give each one's median and their ratio.
void BM_GameFrameOverBareStep(benchmark::State& state) {
    Game game(FreshDataDir(0));
    DriveOff(game);
    GameData* g = GameData::data;
    BareBullet bare(*game.world, g ? g->currentCar.Get() : nullptr);
    const float step = game.world->FixedDeltaTime();
    std::vector<double> frames, steps;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        game.Frame(kDt);
        auto t1 = Clock::now();
        bare.Step(step);
        auto t2 = Clock::now();
        frames.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        steps.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double f = median(frames), b = median(steps);
    state.counters["frame_us"] = f;
    state.counters["bare_step_us"] = b;
    state.counters["ratio"] = b > 0 ? f / b : 0;
    state.counters["playing"] = g && g->gameState == GameState::Playing;
}
BENCHMARK(BM_GameFrameOverBareStep)->Iterations(600)->Unit(benchmark::kMicrosecond);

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
