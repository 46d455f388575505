// The frame loop of the browser build (its side of RunDriver.h; only the web
// build compiles this): the browser calls one frame at a time, so a run's objects
// are handed over here and kept until the page goes away (a run that ends — by
// --frames, the autopilot or a closed canvas — stops the callbacks and keeps its
// last picture).
#include <emscripten.h>

#include <algorithm>
#include <iostream>

#include "app/AutopilotSession.h"
#include "app/HeadlessLoop.h"
#include "app/RunDriver.h"
#include "app/Version.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RunControl.h"
#include "engine/render/gl/Window.h"

namespace {
// Frames a headless run plays per browser callback: quick enough that the page
// stays responsive, many enough that a test run is not paced by the display.
constexpr int kHeadlessFramesPerCallback = 120;

struct Running {
    std::unique_ptr<GameRun> run;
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
    r.run->trace->Close();
    emscripten_cancel_main_loop();
}

void Frame(void* arg) {
    Running& r = *static_cast<Running*>(arg);
    if (r.ended) return;
    dl::World& world = *r.run->world;
    const Options& o = r.run->options;
    dl::Window* window = r.run->window.get();
    if (!window) {
        for (int i = 0; i < kHeadlessFramesPerCallback; ++i) {
            if (!r.player.ApplyFrame(world, ++r.frame)) return End(r, "quit");
            RunFrame(world, *r.run->audio, o.dt, true);
            if (AutopilotDone()) return End(r, "autopilot");
            if (dl::RunControl::Failed()) return End(r, "failed");
            if (r.lastFrame > 0 && r.frame >= r.lastFrame) return End(r, "frames");
        }
        return;
    }
    if (AutopilotDone()) return End(r, "autopilot");
    if (!window->PumpEvents(&world)) return End(r, "window closed");
    if (!r.player.ApplyFrame(world, ++r.frame)) return End(r, "quit");
    float dt = o.dt;
    const double now = emscripten_get_now() / 1000.0;
    if (!o.dtGiven) {
        // Frames follow the page's clock; a tab in the background comes back without a leap.
        dt = r.lastTime > 0 ? std::clamp(static_cast<float>(now - r.lastTime), 1e-4f, 0.1f) : o.dt;
    }
    r.lastTime = now;
    RunFrame(world, *r.run->audio, dt, false);
    window->DrawFrame(world);
    if (dl::RunControl::Failed()) return End(r, "failed");
    if (r.lastFrame > 0 && r.frame >= r.lastFrame) return End(r, "frames");
}
}  // namespace

bool OpenRunWindow(GameRun& run, int& code) {
    dl::WindowOptions wo;
    // The canvas fills the page unless the address asks for a size.
    wo.width = run.options.width.value_or(EM_ASM_INT({ return window.innerWidth; }));
    wo.height = run.options.height.value_or(EM_ASM_INT({ return window.innerHeight; }));
    std::string why;
    run.window = dl::Window::Create(wo, why);
    // A page without WebGL still plays, headless: its trace and saves go on.
    if (!run.window) std::cerr << "Running headless: " << why << ".\n";
    code = 0;
    return true;
}

int DriveRun(std::unique_ptr<GameRun> run) {
    // Kept for the page's lifetime: the browser calls Frame until the run ends.
    auto* r = new Running{std::move(run), ScriptPlayer(nullptr)};
    // A page may be on a phone: no keyboard hints until a key is seen.
    dl::Input::Get().SetLastDevice(dl::InputDevice::Touch);
    r->player = ScriptPlayer(r->run->script.get());
    const Options& o = r->run->options;
    const dl::Window* window = r->run->window.get();
    dl::Log::Info(RunHeadLine(dl::Platform::KindName(o.platform), window ? window->RendererName() : "none (headless)",
                              std::string(r->run->audio->Backend().Name())));
    // As on the desktop, an autopilot asked for a number of levels plays until it has won them.
    const bool untilDone = window || r->run->script || o.autopilotLevels > 0;
    r->lastFrame = o.frames > 0 ? o.frames : (untilDone ? 0 : kDefaultHeadlessFrames);
    // 0: at the display's rate; the callbacks never block.
    emscripten_set_main_loop_arg(Frame, r, 0, 0);
    return 0;
}
