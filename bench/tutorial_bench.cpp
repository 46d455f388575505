// The first run's tutorial and free driving, headless: one whole frame of each
// (frame loop, physics, every component, UI and services) with the car crossing
// the cells of the endless ground, and the ground's rebuild on its own, at its
// worst: a new cell every frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "app/HeadlessLoop.h"
#include "bench/BenchGame.h"
#include "app/Registration.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/services/Services.h"
#include "game/core/GameData.h"
#include "game/freedrive/FreeDriveMode.h"
#include "game/save/SaveCommand.h"
#include "game/tutorial/GroundGrid.h"
#include "game/tutorial/TutorialScript.h"

namespace {
using benchgame::Game;

// An empty data folder (a first run), or one whose save is past the tutorial.
std::string DataDir(bool firstRun) {
    const auto dir = std::filesystem::temp_directory_path() / ("dl_bench_tutorial_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (!firstRun) {
        std::ostringstream out, err;
        RunSaveCommand({"save", "set", (dir / "data.dat").string(), "--int", "currentlevel=3"}, out, err);
    }
    return dir.string();
}

void BM_TutorialFrameCrossingTheGround(benchmark::State& state) {
    Game game(DataDir(true));
    for (int i = 0; i < 120; ++i) game.Frame();  // loading: Playing on the tutorial
    TutorialScript* tutorial = game.world->FindComponent<TutorialScript>();
    if (!tutorial || !GameData::data || GameData::data->gameState != GameState::Playing) {
        state.SkipWithError("the tutorial did not start");
        return;
    }
    const dl::Vec2i start = tutorial->ground.CurrentCoordinates;
    int crossings = 0;
    dl::Vec2i last = start;
    // Straight on at full speed: a new cell about every 1.3 s.
    for (auto _ : state) {
        game.Frame();
        if (!(tutorial->ground.CurrentCoordinates == last)) {
            ++crossings;
            last = tutorial->ground.CurrentCoordinates;
        }
    }
    state.counters["crossings"] = crossings;
    state.counters["tiles"] = tutorial->ground.InstantiatedCount();
}
BENCHMARK(BM_TutorialFrameCrossingTheGround)->Iterations(1200)->Unit(benchmark::kMicrosecond);

void BM_FreeDrivingFrame(benchmark::State& state) {
    Game game(DataDir(false));
    for (int i = 0; i < 120; ++i) game.Frame();  // loading: the main menu
    FreeDriveMode* mode = FreeDriveMode::Begin(*game.world);
    if (!mode) {
        state.SkipWithError("free driving did not start");
        return;
    }
    game.Frame();
    int frame = 0;
    for (auto _ : state) {
        // Long drifts either way with straights between: the car roams over many cells.
        dl::Input& input = dl::Input::Get();
        const int phase = frame++ % 240;
        input.SetKey(dl::Key::A, phase < 50);
        input.SetKey(dl::Key::D, phase >= 120 && phase < 170);
        game.Frame();
    }
    state.counters["tiles"] = mode->Ground().InstantiatedCount();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FreeDrivingFrame)->Iterations(2400)->Unit(benchmark::kMicrosecond);

void BM_GroundRebuildEveryFrame(benchmark::State& state) {
    dl::World world(DRIFTLINE_BENCH_CONTENT_DIR);
    const dl::Template* tile = world.Templates().Load("tutorial/GroundTile");
    if (!tile) {
        state.SkipWithError("no ground tile template");
        return;
    }
    dl::SceneObject* holder = world.CreateObject("Ground");
    GroundGrid grid;
    grid.Configure(tile, holder, 20, 2);
    grid.UpdateEndlessGround({0, 0, 0});
    int k = 0;
    for (auto _ : state) {
        ++k;
        grid.UpdateEndlessGround({20.0f * (k % 2), 0, 20.0f * (k / 2 % 2)});
    }
    state.counters["tiles"] = grid.InstantiatedCount();
}
BENCHMARK(BM_GroundRebuildEveryFrame)->Unit(benchmark::kMicrosecond);
}  // namespace
