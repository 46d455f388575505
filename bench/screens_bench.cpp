// The screens' whole per-frame work headless, on the real templates at 1920x1080: the
// HUD during play (steering controls, health bar, coin counter, level bar), the
// level-success screen over it with its timers, stars and tweens, and the pause screen
// over the frozen HUD (only the canvas steps). One iteration is a
// frame: the screen components' steps, the services' tick, layout and drawing into
// the screen-quad list. The world holds only the screens and GameData.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/ScreenDraw.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameData.h"
#include "game/save/LocalDataManager.h"

namespace {
struct Screens {
    dl::EngineContext context;  // first made, last ended
    std::unique_ptr<dl::World> world;
    GameData* game = nullptr;
    dl::ScreenQuads quads;

    enum class Over { Nothing, Success, Pause };
    explicit Screens(Over over) {
        const bool success = over == Over::Success;
        dl::Log::SetEchoToStderr(false);
        const std::string data = (std::filesystem::temp_directory_path() / "dl_bench_screens").string();
        std::filesystem::remove_all(data);
        dl::Platform::SetDataFolder(data);
        dl::Platform::SetContentFolder(DRIFTLINE_BENCH_CONTENT_DIR);
        RegisterAllComponents();
        dl::Input::Get().SetScreenSize(1920, 1080);
        world = std::make_unique<dl::World>(DRIFTLINE_BENCH_CONTENT_DIR, context);
        LocalDataManager::Instance().SetCurrentLevel(3);
        dl::SceneObject* holder = world->CreateObject("GameData");
        game = holder->AddComponent<GameData>();
        game->SetEnabled(false);  // no loading sequence: the screens alone
        game->currentLevel = 3;
        game->currentStages.assign(3, {});
        game->coins = 1250;
        dl::SceneObject* canvas = world->CreateObject("UICanvas");
        auto* c = canvas->AddComponent<dl::Canvas>();
        c->referenceResolution = {480, 800};
        for (const char* name : {"ui/ControlInfo", "ui/GameUI", "ui/LevelInfo", "ui/LevelSuccess", "ui/PauseScreen"}) {
            const std::string n = name;
            if (n == "ui/LevelSuccess" && !success) continue;
            if (n == "ui/PauseScreen" && over != Over::Pause) continue;
            if (dl::SceneObject* o = world->Instantiate(name, {}, dl::Quat::Identity(), canvas))
                o->SetActive(true);
        }
        game->gameState = success ? GameState::Success : GameState::Playing;
        for (int i = 0; i < 240; ++i) Frame();  // past the fades and the timed offers
        if (over == Over::Pause) world->Freeze(*canvas);
    }
    ~Screens() {
        world.reset();
        GameData::data = nullptr;
    }
    void Frame() {
        world->Step(1.0f / 60);
        dl::Services::Tick(*world);
        quads.Clear();
        dl::UiSystem::Get().Draw(quads);
    }
};

void BM_HudFrameDuringPlay(benchmark::State& state) {
    Screens s(Screens::Over::Nothing);
    for (auto _ : state) {
        s.Frame();
        benchmark::DoNotOptimize(s.quads.Quads().data());
    }
    state.counters["quads"] = static_cast<double>(s.quads.Size());
}
BENCHMARK(BM_HudFrameDuringPlay);

void BM_LevelSuccessFrame(benchmark::State& state) {
    Screens s(Screens::Over::Success);
    for (auto _ : state) {
        s.Frame();
        benchmark::DoNotOptimize(s.quads.Quads().data());
    }
    state.counters["quads"] = static_cast<double>(s.quads.Size());
}
BENCHMARK(BM_LevelSuccessFrame);

void BM_PauseScreenFrame(benchmark::State& state) {
    Screens s(Screens::Over::Pause);
    for (auto _ : state) {
        s.Frame();
        benchmark::DoNotOptimize(s.quads.Quads().data());
    }
    state.counters["quads"] = static_cast<double>(s.quads.Size());
}
BENCHMARK(BM_PauseScreenFrame);

}  // namespace
