// The levels: generating all content (the generator in check mode: every template
// made in memory and compared, the car driven for every route), loading the largest
// level template into a fresh world (file read, parse and instantiation), each level
// alone the same way, and one
// headless frame of the whole game on the most crowded stage of all the named levels
// with the car driving (frame loop, physics, every component, UI and services), and
// the same frame drawn in a 1280x720 window (software GL under xvfb-run -a) on that
// stage and on the largest bridge level; counters median_ms, p95_ms and cpu_ms (CPU
// time a frame across all threads, median).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <epoxy/gl.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "app/HeadlessLoop.h"
#include "app/Registration.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/gl/FrameCapture.h"
#include "engine/render/gl/Window.h"
#include "engine/services/Services.h"
#include "game/core/GameData.h"
#include "game/save/SaveCommand.h"

namespace fs = std::filesystem;

namespace {

// DRIFTLINE_BENCH_CONTENT names another content folder (an earlier tree, to compare).
const std::string kContent = std::getenv("DRIFTLINE_BENCH_CONTENT") ? std::getenv("DRIFTLINE_BENCH_CONTENT")
                                                                    : DRIFTLINE_BENCH_CONTENT_DIR;

void SetUpEngine(const std::string& dataDir) {
    dl::Log::SetEchoToStderr(false);
    dl::Platform::SetDataFolder(dataDir);
    dl::Platform::SetContentFolder(kContent);
    RegisterAllComponents();
}

std::string FreshDataDir(int currentLevel) {
    const auto dir = fs::temp_directory_path() / ("dl_bench_levels_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream out, err;
    RunSaveCommand({"save", "set", (dir / "data.dat").string(), "--int", "currentlevel=" + std::to_string(currentLevel)},
                   out, err);
    return dir.string();
}

// The named level whose template file is the largest.
std::string LargestLevel() {
    std::string best;
    std::uintmax_t size = 0;
    for (const std::string& name : GameData::DefaultLevelNames()) {
        const std::uintmax_t s = fs::file_size(fs::path(kContent) / "templates" / (name + ".json"));
        if (s > size) size = s, best = name;
    }
    return best;
}

int CountObjects(const dl::SceneObject& o) {
    int n = 1;
    for (const dl::SceneObject* c : o.Children()) n += CountObjects(*c);
    return n;
}

// The level index and stage (0-based) with the most objects in one stage.
std::pair<int, int> MostCrowdedStage() {
    dl::World world(kContent);
    const std::vector<std::string> names = GameData::DefaultLevelNames();
    std::pair<int, int> best{0, 0};
    int most = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        dl::SceneObject* level = world.Instantiate(names[i], {0, 0, 0}, dl::Quat::Identity());
        if (!level) continue;
        for (int k = 0; k < 4; ++k) {
            const dl::SceneObject* stage = level->FindChild("stage" + std::to_string(k + 1));
            if (stage && CountObjects(*stage) > most) most = CountObjects(*stage), best = {static_cast<int>(i), k};
        }
        world.Destroy(level);
        world.FlushDestroys();
    }
    return best;
}

#ifdef DRIFTLINE_PYTHON
void BM_GenerateAllContent(benchmark::State& state) {
    // Built from the build's own paths only; nothing from outside reaches the command.
    const std::string command = std::string("\"") + DRIFTLINE_PYTHON + "\" \"" + DRIFTLINE_SOURCE_DIR +
                                "/tools/content/make_content.py\" --check --route-tool \"" + DRIFTLINE_ROUTE_TOOL +
                                "\" > /dev/null";
    int status = 0;
    for (auto _ : state) status = std::system(command.c_str());
    state.counters["exit"] = status;
}
BENCHMARK(BM_GenerateAllContent)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
#endif

void BM_LoadLargestLevel(benchmark::State& state) {
    SetUpEngine(FreshDataDir(0));
    const std::string name = LargestLevel();
    int objects = 0;
    for (auto _ : state) {
        dl::World world(kContent);  // a fresh template cache: the file is read and parsed again
        dl::SceneObject* level = world.Instantiate(name, {0, 0, 0}, dl::Quat::Identity());
        objects = level ? CountObjects(*level) : 0;
        benchmark::DoNotOptimize(level);
    }
    state.SetLabel(name);
    state.counters["objects"] = objects;
    state.counters["bytes"] = static_cast<double>(fs::file_size(fs::path(kContent) / "templates" / (name + ".json")));
}
BENCHMARK(BM_LoadLargestLevel)->Unit(benchmark::kMillisecond);

// Each level loaded on its own the same way (BM_LoadLevel/LevelCity_001 ...), named and
// endless, so that every one can be compared with another content tree.
void BM_LoadLevel(benchmark::State& state, const std::string& name) {
    SetUpEngine(FreshDataDir(0));
    for (auto _ : state) {
        dl::World world(kContent);
        dl::SceneObject* level = world.Instantiate(name, {0, 0, 0}, dl::Quat::Identity());
        if (!level) state.SkipWithError(("\"" + name + "\" did not load").c_str());
        benchmark::DoNotOptimize(level);
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(fs::path(kContent) / "templates" / (name + ".json")));
}
const bool kEveryLevelRegistered = [] {
    std::vector<std::string> names = GameData::DefaultLevelNames();
    std::vector<std::string> endless;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(kContent) / "templates" / "endless", ec))
        if (e.path().extension() == ".json") endless.push_back("endless/" + e.path().stem().string());
    std::sort(endless.begin(), endless.end());
    names.insert(names.end(), endless.begin(), endless.end());
    for (const std::string& name : names)
        benchmark::RegisterBenchmark(("BM_LoadLevel/" + name).c_str(), BM_LoadLevel, name)->Unit(benchmark::kMillisecond);
    return true;
}();

// The largest GoldenGate level: the longest bridge.
int LargestBridge() {
    const std::vector<std::string> names = GameData::DefaultLevelNames();
    int best = 0;
    std::uintmax_t size = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].rfind("LevelGoldenGate", 0) != 0) continue;
        const std::uintmax_t s = fs::file_size(fs::path(kContent) / "templates" / (names[i] + ".json"));
        if (s > size) size = s, best = static_cast<int>(i);
    }
    return best;
}

// How the car is driven once the stage has started: straight on from its start until
// the fence stops it (the stage is then restarted, untimed, so the frames include the
// crash, its explosion and the car made again), or drifting left, held from the start,
// in the circle that stays clear of every hazard.
enum class Drive { StraightIntoTheFence, Drifting };

// Frames of the game on stage `stage` of level `level`, driven as `drive` says; a stage
// that ends is restarted (untimed). With a window each frame is also drawn and finished.
void RunLevelFrames(benchmark::State& state, int level, int stage, dl::Window* window,
                    Drive drive = Drive::StraightIntoTheFence) {
    SetUpEngine(FreshDataDir(level));
    auto audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
    dl::AudioSystem::SetCurrent(audio.get());
    {
        dl::World world(kContent);
        dl::PhysicsWorld physics(world);
        world.SetSceneTemplate(0, "scenes/LoadingScene");
        world.SetSceneTemplate(1, "scenes/GameScene");
        world.LoadScene(1);
        const float dt = 1.0f / 60.0f;
        auto frame = [&] {
            if (window) window->PumpEvents(&world);
            RunFrame(world, *audio, dt, window == nullptr);
            if (window) {
                window->DrawFrame(world);
                glFinish();
            }
        };
        for (int i = 0; i < 240; ++i) frame();  // loading, main menu
        GameData* game = GameData::data;
        for (int k = 0; game && k < stage; ++k) game->SetNextStage();
        // A tap readies the game and a second starts the stage.
        auto start = [&] {
            for (int tap = 0; tap < 2 && game; ++tap) {
                game->isPressingLeft = true;
                frame();
                game->isPressingLeft = false;
                frame();
            }
            if (game && drive == Drive::Drifting) {
                game->isPressingLeft = true;
                for (int i = 0; i < 60; ++i) frame();  // into the drift, untimed
            }
        };
        start();
        int restarts = 0;
        std::vector<double> ms, cpu;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            const double cpu0 = dl::ProcessCpuMs();
            frame();
            cpu.push_back(dl::ProcessCpuMs() - cpu0);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (game && game->gameState != GameState::Playing) {
                state.PauseTiming();
                game->RestartTheStage();
                start();
                ++restarts;
                state.ResumeTiming();
            }
        }
        const dl::FrameTimes t = dl::SummarizeFrameTimes(ms, cpu);
        state.counters["median_ms"] = t.medianMs;
        state.counters["p95_ms"] = t.p95Ms;
        state.counters["cpu_ms"] = t.cpuMedianMs;
        state.counters["restarts"] = restarts;
        if (game) state.counters["carHealth"] = game->carHealth;
        state.SetLabel(game ? game->levelNames[level] + " stage" + std::to_string(stage + 1) : "no game");
    }
    dl::AudioSystem::SetCurrent(nullptr);
}

void BM_HeadlessFrameOfTheMostCrowdedStage(benchmark::State& state) {
    SetUpEngine(FreshDataDir(0));
    const auto [level, stage] = MostCrowdedStage();
    RunLevelFrames(state, level, stage, nullptr);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrameOfTheMostCrowdedStage)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The steady frame of that stage: the car drifting, nothing hit, nothing restarted
// (restarts stays 0); the figure to hold beside the starter level's drifting frame.
void BM_DriftingFrameOfTheMostCrowdedStage(benchmark::State& state) {
    SetUpEngine(FreshDataDir(0));
    const auto [level, stage] = MostCrowdedStage();
    RunLevelFrames(state, level, stage, nullptr, Drive::Drifting);
}
BENCHMARK(BM_DriftingFrameOfTheMostCrowdedStage)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Arg 0: the most crowded stage; 1: the longest bridge's first stage.
void BM_WindowFrame(benchmark::State& state) {
    SetUpEngine(FreshDataDir(0));
    std::pair<int, int> where = state.range(0) == 0 ? MostCrowdedStage() : std::pair<int, int>{LargestBridge(), 0};
    dl::WindowOptions wo;
    wo.vsync = false;
    std::string why;
    auto window = dl::Window::Create(wo, why);
    if (!window) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    window->SetFrameLimit(false);
    RunLevelFrames(state, where.first, where.second, window.get());
}
BENCHMARK(BM_WindowFrame)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
