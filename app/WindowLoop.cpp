#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/AutopilotSession.h"
#include "app/HeadlessLoop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/render/gl/FrameCapture.h"
#include "engine/render/gl/Window.h"

std::optional<int> RunWindowed(dl::World& world, dl::AudioSystem& audio, const Options& options,
                               const InputScript* script) {
    dl::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    if (options.fullscreen) wo.fullscreen = *options.fullscreen;
    if (options.vsync) wo.vsync = *options.vsync;
    std::string why;
    auto window = dl::Window::Create(wo, why);
    if (!window) {
        std::cerr << "Running headless: " << why << ".\n";
        return std::nullopt;
    }

    // A fixed --dt makes captures repeatable; otherwise frames follow the clock,
    // with long stalls (a dragged window) cut to a tenth of a second.
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    ScriptPlayer player(script);
    long long frameNumber = 0;
    bool quit = false;
    auto step = [&] {
        if (!player.ApplyFrame(world, ++frameNumber)) quit = true;
        float dt = options.dt;
        if (!options.dtGiven) {
            auto now = Clock::now();
            dt = std::clamp(std::chrono::duration<float>(now - last).count(), 1e-4f, 0.1f);
            last = now;
        }
        RunFrame(world, audio, dt, false);  // the window's drawing runs the GUI pass
    };

    if (!options.screenshot.empty()) {
        if (!dl::RunScreenshot(*window, world, step, static_cast<int>(options.frames), options.screenshot, why)) {
            std::cerr << "screenshot failed: " << why << "\n";
            return 1;
        }
        std::cout << "wrote " << options.screenshot << "\n";
        return 0;
    }
    if (options.benchFrames > 0) {
        dl::FrameTimes t = dl::RunFrameBench(*window, world, step, static_cast<int>(options.benchFrames));
        std::printf("frames %d  median %.2f ms  p95 %.2f ms\n", t.frames, t.medianMs, t.p95Ms);
        return 0;
    }
    long long frame = 0;
    while (!quit && !AutopilotDone() && window->PumpEvents(&world)) {
        step();
        window->DrawFrame(world);
        if (options.frames > 0 && ++frame >= options.frames) break;
    }
    TraceEnd("window closed");
    return 0;
}
