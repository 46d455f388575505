#include "app/BrowserLoop.h"

#include <emscripten.h>

#include <algorithm>
#include <iostream>

#include "app/AutopilotSession.h"
#include "app/HeadlessLoop.h"
#include "app/Version.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RunControl.h"
#include "engine/render/gl/Window.h"

namespace {
// Frames a headless run plays per browser callback: quick enough that the page
// stays responsive, many enough that a test run is not paced by the display.
constexpr int kHeadlessFramesPerCallback = 120;

struct Running {
    BrowserRun run;
    std::unique_ptr<dl::Window> window;
    ScriptPlayer player;
    long long frame = 0;
    long long lastFrame = 0;  // 0: no limit
    double lastTime = 0;
    bool ended = false;
};

void End(Running& r, const char* reason) {
    if (r.ended) return;
    r.ended = true;
    TraceEnd(reason);
    r.run.trace->Close();
    emscripten_cancel_main_loop();
}

void Frame(void* arg) {
    Running& r = *static_cast<Running*>(arg);
    if (r.ended) return;
    dl::World& world = *r.run.world;
    const Options& o = r.run.options;
    if (!r.window) {
        for (int i = 0; i < kHeadlessFramesPerCallback; ++i) {
            if (!r.player.ApplyFrame(world, ++r.frame)) return End(r, "quit");
            RunFrame(world, *r.run.audio, o.dt, true);
            if (AutopilotDone()) return End(r, "autopilot");
            if (dl::RunControl::Failed()) return End(r, "failed");
            if (r.lastFrame > 0 && r.frame >= r.lastFrame) return End(r, "frames");
        }
        return;
    }
    if (AutopilotDone()) return End(r, "autopilot");
    if (!r.window->PumpEvents(&world)) return End(r, "window closed");
    if (!r.player.ApplyFrame(world, ++r.frame)) return End(r, "quit");
    float dt = o.dt;
    const double now = emscripten_get_now() / 1000.0;
    if (!o.dtGiven) {
        // Frames follow the page's clock; a tab in the background comes back without a leap.
        dt = r.lastTime > 0 ? std::clamp(static_cast<float>(now - r.lastTime), 1e-4f, 0.1f) : o.dt;
    }
    r.lastTime = now;
    RunFrame(world, *r.run.audio, dt, false);
    r.window->DrawFrame(world);
    if (dl::RunControl::Failed()) return End(r, "failed");
    if (r.lastFrame > 0 && r.frame >= r.lastFrame) return End(r, "frames");
}
}  // namespace

int StartInBrowser(BrowserRun run) {
    // Kept for the page's lifetime: the browser calls Frame until the run ends.
    auto* r = new Running{std::move(run), nullptr, ScriptPlayer(nullptr)};
    r->player = ScriptPlayer(r->run.script.get());
    const Options& o = r->run.options;
    if (!o.headless) {
        dl::WindowOptions wo;
        // The canvas fills the page unless the address asks for a size.
        wo.width = o.width.value_or(EM_ASM_INT({ return window.innerWidth; }));
        wo.height = o.height.value_or(EM_ASM_INT({ return window.innerHeight; }));
        std::string why;
        r->window = dl::Window::Create(wo, why);
        if (!r->window) {
            std::cerr << "Running headless: " << why << ".\n";
        }
    }
    dl::Log::Info(RunHeadLine(dl::Platform::KindName(o.platform), r->window ? r->window->RendererName() : "none (headless)",
                              std::string(r->run.audio->Backend().Name())));
    // As on the desktop, an autopilot asked for a number of levels plays until it has won them.
    const bool untilDone = r->window || r->run.script || o.autopilotLevels > 0;
    r->lastFrame = o.frames > 0 ? o.frames : (untilDone ? 0 : kDefaultHeadlessFrames);
    // 0: at the display's rate; the callbacks never block.
    emscripten_set_main_loop_arg(Frame, r, 0, 0);
    return 0;
}
