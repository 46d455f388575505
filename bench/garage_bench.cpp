// The garage of the real game scene in a 1280x720 window: taking one car picture at
// the size a 1080-pixel-wide screen asks for (237 x 237), showing the garage until
// all 24 pictures are taken (they spread over frames by their time budget; counter
// frames; the very first showing, which also makes the locked cars' black bodies, is
// first_show_ms, its slowest frame first_worst_frame_ms), and a whole garage frame with the stand turning the car (median_ms).
// Run under xvfb-run -a or on SDL's offscreen driver.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/ObjectSnapshot.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/FrameCapture.h"
#include "engine/render/gl/Window.h"
#include "game/save/SaveCommand.h"
#include "game/ui/garage/CarPreviewBtn.h"
#include "game/ui/garage/GarageUI.h"
#include "tests/game/ui/garage/GarageScene.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One window and one garage for every benchmark of the run.
struct Setup {
    std::unique_ptr<dl::Window> window;
    std::unique_ptr<GarageScene> scene;
    dl::SceneObject* root = nullptr;
    GarageUI* garage = nullptr;

    Setup() {
        dl::Log::SetEchoToStderr(false);
        const fs::path dir = fs::temp_directory_path() / ("dl_garage_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ostringstream out, err;
        RunSaveCommand({"save", "set", (dir / "data.dat").string(), "--bool", "gdpr_asked=true", "--int",
                        "currentlevel=0", "--int-array",
                        "cars=0,-1,2,-1,-1,0,-1,-1,-1,-1,-1,-1,0,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,3"},
                       out, err);
        dl::WindowOptions wo;
        wo.vsync = false;
        std::string why;
        window = dl::Window::Create(wo, why);
        if (!window) return;
        window->SetFrameLimit(false);
        scene = std::make_unique<GarageScene>(DRIFTLINE_BENCH_CONTENT_DIR, dir.string());
        if (!scene->ReachMainMenu([&] { Draw(); })) return;
        // The first showing also makes the locked cars' black bodies.
        const auto begin = Clock::now();
        root = scene->OpenGarage();
        openMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        garage = root ? root->GetComponent<GarageUI>() : nullptr;
        if (!garage) return;
        do {
            const auto f0 = Clock::now();
            Step();
            glFinish();
            worstFirstFrameMs = std::max(worstFirstFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
            ++firstShowFrames;
        } while ((Pending() || !AllPictured()) && firstShowFrames < 100);
        glFinish();
        firstShowMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        for (int i = 0; i < 30; ++i) Step();
    }
    void Draw() {
        window->PumpEvents(scene->world.get());
        window->DrawFrame(*scene->world);
    }
    void Step() {
        scene->Frame();
        Draw();
    }
    bool AllPictured() const {
        for (const auto& s : garage->carPreviewScripts)
            if (!s || !s->texture) return false;
        return true;
    }
    double firstShowMs = 0, openMs = 0, worstFirstFrameMs = 0;
    int firstShowFrames = 0;
    bool Pending() const {
        for (const auto& s : garage->carPreviewScripts)
            if (s && s->PicturePending()) return true;
        return false;
    }
};

Setup& Get() {
    static Setup setup;
    return setup;
}

void BM_CarPicture(benchmark::State& state) {
    Setup& s = Get();
    if (!s.garage) return state.SkipWithError("no window or no garage");
    CarPreviewBtn* button = s.garage->carPreviewScripts[static_cast<size_t>(state.range(0))].Get();
    dl::ObjectSnapshot booth("Default", "BenchCamera");
    booth.fieldOfView = 26;
    const int side = CarPreviewBtn::PictureSize(1080);
    for (auto _ : state) {
        auto picture = booth.Take(*button->objectToSnapshot, button->backgroundColor, button->position,
                                  dl::Quat::Euler(button->rotation), button->scale, side, side);
        benchmark::DoNotOptimize(picture);
    }
    state.counters["side_px"] = side;
}
BENCHMARK(BM_CarPicture)->Arg(0)->Arg(23)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// From the garage opening to its 24th picture, frames drawn as the game draws them.
void BM_ShowGarage(benchmark::State& state) {
    Setup& s = Get();
    if (!s.garage) return state.SkipWithError("no window or no garage");
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.scene->CloseGarage();
        s.Step();
        state.ResumeTiming();
        s.scene->OpenGarage();
        s.garage->RefreshButtons();  // every picture, as on the first visit
        frames = 0;
        do {
            s.Step();
            ++frames;
        } while (s.Pending() && frames < 100);
        glFinish();
    }
    state.counters["frames"] = frames;
    state.counters["first_show_ms"] = s.firstShowMs;
    state.counters["first_show_frames"] = s.firstShowFrames;
    state.counters["first_open_ms"] = s.openMs;
    state.counters["first_worst_frame_ms"] = s.worstFirstFrameMs;
}
BENCHMARK(BM_ShowGarage)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_GarageFrame(benchmark::State& state) {
    Setup& s = Get();
    if (!s.garage) return state.SkipWithError("no window or no garage");
    dl::FrameTimes t;
    for (auto _ : state) t = dl::RunFrameBench(*s.window, *s.scene->world, [&] { s.scene->Frame(); }, 240);
    state.counters["median_ms"] = t.medianMs;
    state.counters["p95_ms"] = t.p95Ms;
}
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
