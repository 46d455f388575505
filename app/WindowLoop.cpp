#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/AutopilotSession.h"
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
}  // namespace

std::optional<int> RunWindowed(dl::World& world, dl::AudioSystem& audio, const Options& options,
                               const InputScript* script, const std::function<void(const std::string&)>& opened) {
    const bool keepSettings = UsesPlayerSettings(options);
    const dl::PlayerSettings kept = keepSettings ? dl::PlayerSettingsStore::Get() : dl::PlayerSettings{};
    dl::WindowOptions wo = WindowOptionsFor(options, kept);
    if (!keepSettings) wo.x = wo.y = std::nullopt;
    std::string why;
    auto window = dl::Window::Create(wo, why);
    if (!window) {
        // A capture or a frame benchmark without a window has nothing to give.
        if (!options.screenshot.empty()) {
            std::cerr << "--screenshot needs a display: " << why << ".\n";
            return 1;
        }
        if (options.benchFrames > 0) {
            std::cerr << "--bench-frames needs a display: " << why << ".\n";
            return 1;
        }
        std::cerr << "Running headless: " << why << ".\n";
        return std::nullopt;
    }

    if (opened) {
        const GLubyte* renderer = glGetString(GL_RENDERER);
        opened(renderer ? reinterpret_cast<const char*>(renderer) : "unknown");
    }

    // A fixed --dt makes captures repeatable; otherwise frames follow the clock,
    // with long stalls (a dragged window) cut to a tenth of a second.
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
        if (!options.dtGiven) {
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
