// One run of the game: sets up the engine layer (world, physics, audio,
// services), the game's component types and the two scenes, then drives frames
// headless or in a window until the run ends. Returns the process exit code.
#pragma once
#include "app/CommandLine.h"

int RunGame(const Options& options);
