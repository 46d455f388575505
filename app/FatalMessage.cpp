#include "app/FatalMessage.h"

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

bool IsInteractiveRun(const Options& options) {
    return !options.headless && options.inputScript.empty() && options.screenshot.empty() &&
           options.benchFrames == 0 && options.frames < 0;
}

void ShowFatalMessage(const std::string& reason) {
#if defined(__EMSCRIPTEN__)
    // The page shows it where the game would be (its status box), not as a pop-up.
    EM_ASM({ if (Module.dlShowError) Module.dlShowError(UTF8ToString($0)); }, reason.c_str());
#else
    // Needs no initialised video subsystem; fails quietly without a display.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Driftline", reason.c_str(), nullptr);
#endif
}
