// One driving frame of the test car (four wheels) in a steady drift, laying a
// skid-mark point per wheel; and, separately, the skid marks of a drifting frame
// with and without the once-a-frame upload of the trail mesh that follows them.
//   bench_car --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"
#include "game/audio/SoundController.h"
#include "game/car/CarController3.h"
#include "game/car/CarRegistration.h"
#include "game/core/GameData.h"
#include "app/Registration.h"
#include "game/effects/EffectsRegistration.h"
#include "game/effects/SkidMarks.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A game scene with the test car drifting to the left.
struct DriftScene {
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("dl_car_bench_" + std::to_string(::getpid()));
    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<dl::World> world;
    std::unique_ptr<dl::PhysicsWorld> physics;
    GameData* game = nullptr;
    SkidMarks* marks = nullptr;
    CarController3* car = nullptr;

    DriftScene() {
        dl::Log::SetEchoToStderr(false);
        dl::Platform::SetDataFolder(dataDir.string());
        RegisterGameComponents();
        RegisterCarComponents();
        RegisterEffectsComponents();
        dl::RegisterPhysicsComponents();
        dl::RegisterRenderComponents();
        audio = dl::AudioSystem::Create(dl::AudioSystem::Mode::Headless);
        dl::AudioSystem::SetCurrent(audio.get());
        world = std::make_unique<dl::World>(DRIFTLINE_BENCH_CONTENT_DIR);
        physics = std::make_unique<dl::PhysicsWorld>(*world);
        world->CreateObject("Main Camera")->SetTag("MainCamera");
        dl::SceneObject* gameDataObject = world->CreateObject("GameData");
        game = gameDataObject->AddComponent<GameData>();
        game->SetEnabled(false);  // no loading sequence: this scene brings its own car
        game->SoundController = gameDataObject->AddComponent<SoundController>();
        marks = world->CreateObject("Skidmarks")->AddComponent<SkidMarks>();
        dl::SceneObject* carObject = world->Instantiate("cars/TestCar", {}, dl::Quat::Identity());
        if (!carObject) return;
        car = carObject->GetComponent<CarController3>();
        game->currentCar = carObject;
        world->Step(kDt);
        game->gameState = GameState::Playing;
        game->isPressingLeft = true;
        for (int i = 0; i < 600; ++i) world->Step(kDt);  // into a steady drift, past the ring's wrap
    }
    ~DriftScene() {
        physics.reset();
        world.reset();
        GameData::data = nullptr;
        dl::AudioSystem::SetCurrent(nullptr);
        std::filesystem::remove_all(dataDir);
    }
};

void BM_CarDrivingFrame(benchmark::State& state) {
    DriftScene scene;
    if (!scene.car) {
        state.SkipWithError("the test car template did not load");
        return;
    }
    for (auto _ : state) {
        scene.car->FrameStep();
        benchmark::DoNotOptimize(scene.car->mPosition);
    }
    state.counters["marks"] = scene.marks->markIndex;
}
BENCHMARK(BM_CarDrivingFrame);

// The upload alone, forced with nothing rewritten: what a frame costs when the
// flag is set but no slot changed (the whole arrays were copied here before).
void BM_SkidMarkUpload(benchmark::State& state) {
    DriftScene scene;
    if (!scene.car) {
        state.SkipWithError("the test car template did not load");
        return;
    }
    for (auto _ : state) {
        scene.marks->updated = true;
        scene.marks->AfterFrameStep();
    }
}
BENCHMARK(BM_SkidMarkUpload);

// What a drifting frame costs the skid marks: a point for each of four wheels along
// a circle, then (arg 1) the once-a-frame upload of the trail mesh, or (arg 0) not;
// the upload's share of a drifting frame is the difference of the two.
void BM_SkidMarksOfADriftingFrame(benchmark::State& state) {
    DriftScene scene;
    if (!scene.car) {
        state.SkipWithError("the test car template did not load");
        return;
    }
    SkidMarks& marks = *scene.marks;
    const bool upload = state.range(0) != 0;
    int last[4] = {-1, -1, -1, -1};
    float angle = 0;
    for (auto _ : state) {
        angle += 0.02f;
        for (int w = 0; w < 4; ++w) {
            const float r = 10.0f + 0.8f * static_cast<float>(w);
            last[w] = marks.AddSkidMark({r * std::sin(angle), 0, r * std::cos(angle)}, {0, 1, 0}, 1, last[w]);
        }
        if (upload) marks.AfterFrameStep();
    }
}
BENCHMARK(BM_SkidMarksOfADriftingFrame)->Arg(0)->Arg(1);

}  // namespace
