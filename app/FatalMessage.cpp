/*
 * Tells a player's own run from a driven one and hands the fatal reason to the host.
 */
#include "app/FatalMessage.h"

#include "engine/platform/Host.h"

bool IsInteractiveRun(const Options& options) {
    return !options.headless && options.inputScript.empty() && options.screenshot.empty() &&
           options.benchFrames == 0 && options.frames < 0;
}

void ShowFatalMessage(const std::string& reason) { dl::host::ShowFatalMessage(reason); }
