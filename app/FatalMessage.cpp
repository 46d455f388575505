#include "app/FatalMessage.h"

#include <SDL.h>

bool IsInteractiveRun(const Options& options) {
    return !options.headless && options.inputScript.empty() && options.screenshot.empty() &&
           options.benchFrames == 0 && options.frames < 0;
}

void ShowFatalMessage(const std::string& reason) {
    // Needs no initialised video subsystem; fails quietly without a display.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Driftline", reason.c_str(), nullptr);
}
