// The desktop's frame driver (RunDriver.h): a window, or headless frames as fast
// as the machine allows, played here until the run ends.
#include <string>

#include "app/HeadlessLoop.h"
#include "app/RunDriver.h"
#include "app/Version.h"
#include "app/WindowLoop.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/RunControl.h"

bool OpenRunWindow(GameRun& run, int& code) {
    std::string why;
    run.window = OpenGameWindow(run.options, why);
    if (run.window) return true;
    code = RefuseWithoutWindow(run.options, why);
    return false;
}

int DriveRun(std::unique_ptr<GameRun> run) {
    const Options& options = run->options;
    // The head of the run's log: what it is and what it runs on.
    dl::Log::Info(RunHeadLine(dl::Platform::KindName(options.platform),
                              run->window ? run->window->RendererName() : std::string("none (headless)"),
                              std::string(run->audio->Backend().Name())));
    int code = run->window ? RunWindowed(*run->window, *run->world, *run->audio, options, run->script.get())
                           : RunHeadless(*run->world, *run->audio, options, run->script.get());
    if (!run->trace->Close() && code == 0) code = dl::RunControl::ExitCode();  // the "end" line stays the last
    run->physics.reset();
    run->world.reset();
    run->window.reset();
    return run->finish(code);
}
