#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include <SDL.h>

#include "app/AutopilotSession.h"
#include "app/DisplayProblems.h"
#include "app/FatalMessage.h"
#include "app/HeadlessLoop.h"
#include "app/WindowSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/platform/RunControl.h"
#include "engine/render/gl/FrameCapture.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/Window.h"
#include "game/core/GameData.h"

namespace {
// A start-up that has not reached the game by then is measured as it stands.
constexpr int kMaxStartUpFrames = 3000;

// The displays' usable areas, asked of SDL's video subsystem, which the caller
// holds open; none without a display.
std::vector<ScreenArea> UsableScreenAreas() {
    std::vector<ScreenArea> areas;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return areas;
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(d, &r) == 0 && r.w > 0 && r.h > 0) areas.push_back({r.x, r.y, r.w, r.h});
    }
    return areas;
}
}  // namespace

std::unique_ptr<dl::Window> OpenGameWindow(const Options& options, std::string& why) {
    const bool keepSettings = UsesPlayerSettings(options);
    const dl::PlayerSettings kept = keepSettings ? dl::PlayerSettingsStore::Get() : dl::PlayerSettings{};
    dl::WindowOptions wo = WindowOptionsFor(options, kept);
    if (!keepSettings) wo.x = wo.y = std::nullopt;
    // The video subsystem stays open from the displays' query to the window: an X
    // server whose last client leaves resets, and a connection made meanwhile fails.
    const bool videoOpen = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!wo.fullscreen) PlaceOnScreen(wo, options.width || options.height, UsableScreenAreas());
    std::string error;
    std::unique_ptr<dl::Window> window;
    {
        XErrorGuard guard;
        window = dl::Window::Create(wo, error);
        if (window && !guard.FirstError().empty()) {
            error = "the graphics driver failed while the window was made (" + guard.FirstError() + ")";
            window.reset();
        } else if (!window && !guard.FirstError().empty()) {
            error += " (" + guard.FirstError() + ")";
        }
    }
    if (videoOpen) SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own
    if (!window) why = WhyNoWindow(error);
    return window;
}

int RefuseWithoutWindow(const Options& options, const std::string& why) {
    std::string message;
    if (!options.screenshot.empty()) message = "--screenshot needs a display: " + why;
    else if (options.benchFrames > 0) message = "--bench-frames needs a display: " + why;
    else message = "Driftline cannot open its window: " + why;
    dl::RunControl::Fail(message);
    if (IsInteractiveRun(options)) ShowFatalMessage(message);
    return dl::RunControl::ExitCode();
}

int RunWindowed(dl::Window& windowRef, dl::World& world, dl::AudioSystem& audio, const Options& options,
                const InputScript* script) {
    dl::Window* window = &windowRef;
    const bool keepSettings = UsesPlayerSettings(options);
    std::string why;

    // A screenshot always steps by the fixed frame time (--dt, else its default), so
    // that the same run gives the same picture however fast the machine draws; a
    // played window follows the clock unless --dt is given, with long stalls (a
    // dragged window) cut to a tenth of a second.
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    ScriptPlayer player(script);
    long long frameNumber = 0;
    bool quit = false;
    auto step = [&] {
        if (quit) return;
        if (!player.ApplyFrame(world, ++frameNumber)) {
            quit = true;  // as headless: the frame that says quit is not run
            return;
        }
        float dt = options.dt;
        if (!options.dtGiven && options.screenshot.empty()) {
            auto now = Clock::now();
            dt = std::clamp(std::chrono::duration<float>(now - last).count(), 1e-4f, 0.1f);
            last = now;
        }
        RunFrame(world, audio, dt, false);  // the window's drawing runs the GUI pass
    };

    if (!options.screenshot.empty()) {
        const bool ok = dl::RunScreenshot(*window, world, step, static_cast<int>(options.frames), options.screenshot, why);
        TraceEnd(dl::RunControl::Failed() ? "failed" : "screenshot");
        if (dl::RunControl::Failed()) return dl::RunControl::ExitCode();
        if (!ok) {
            std::cerr << "screenshot failed: " << why << "\n";
            return 1;
        }
        std::cout << "wrote " << options.screenshot << "\n";
        return 0;
    }
    if (options.benchFrames > 0) {
        // The frames measured are the game's: the start-up screen's (cheap, and up to
        // a third of a short run) are played first and left out.
        window->SetFrameLimit(false);
        int startup = 0;
        bool loadingSeen = false;
        auto started = [&loadingSeen] {
            const bool loading = GameData::data && GameData::data->IsLoading();
            loadingSeen = loadingSeen || loading;
            return loadingSeen && !loading;
        };
        while (startup < kMaxStartUpFrames && !started() && !dl::RunControl::Failed() && window->PumpEvents(&world)) {
            step();
            window->DrawFrame(world);
            ++startup;
        }
        dl::FrameTimes t = dl::RunFrameBench(*window, world, step, static_cast<int>(options.benchFrames));
        if (dl::RunControl::Failed()) return dl::RunControl::ExitCode();
        // The CPU figure counts every thread (a software rasteriser's workers too),
        // so it holds still however loaded the machine is.
        std::printf("frames %d  median %.2f ms  p95 %.2f ms  cpu %.2f ms a frame (median; mean %.2f)  "
                    "(after %d start-up frames)\n",
                    t.frames, t.medianMs, t.p95Ms, t.cpuMedianMs, t.cpuMeanMs, startup);
        return 0;
    }
    // The settings panel may switch full screen and vsync while the game runs.
    const int settingsToken = dl::PlayerSettingsStore::AddListener([&window](const dl::PlayerSettings& s) {
        if (s.fullscreen != window->IsFullscreen()) window->SetFullscreen(s.fullscreen);
        if (s.vsync != window->VsyncActive()) window->SetVsync(s.vsync);
    });
    long long frame = 0;
    const char* reason = "window closed";
    while (true) {
        if (AutopilotDone()) {
            reason = "autopilot";
            break;
        }
        if (!window->PumpEvents(&world)) break;
        step();
        if (quit) {
            reason = "quit";
            break;
        }
        if (dl::RunControl::Failed()) {
            reason = "failed";
            break;
        }
        window->DrawFrame(world);
        if (options.frames > 0 && ++frame >= options.frames) {
            reason = "frames";
            break;
        }
    }
    TraceEnd(reason);
    dl::PlayerSettingsStore::RemoveListener(settingsToken);
    if (keepSettings) {
        const dl::PlayerSettings after = SettingsAfterRun(options, dl::PlayerSettingsStore::Get(), window->GetPlacement());
        if (!(after == dl::PlayerSettingsStore::Get())) dl::PlayerSettingsStore::Set(after);
    }
    if (dl::RunControl::Failed() && IsInteractiveRun(options)) ShowFatalMessage(dl::RunControl::Reason());
    return dl::RunControl::ExitCode();
}
