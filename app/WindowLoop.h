// Drives frames in a window. The window is opened first, before the world (and
// so the save) exists: a run meant to show a window that cannot have one says why
// and ends with exit 1, having touched nothing. Then it plays until the window
// closes, or renders the frames of --screenshot / --bench-frames and reports.
#pragma once
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "engine/render/gl/Window.h"

namespace dl {
class World;
class AudioSystem;
}

// The run's window, sized and placed from the command line and the player's kept
// settings; null with `why` (one line, what to do about it) when none can be had.
std::unique_ptr<dl::Window> OpenGameWindow(const Options& options, std::string& why);
// What a run that asked for a window and got none tells (stderr, the log, a message
// box where one can be shown); returns its exit code, 1.
int RefuseWithoutWindow(const Options& options, const std::string& why);

// The exit code of the windowed run. An input script, when given, is played there
// too (tests drive a window with it).
int RunWindowed(dl::Window& window, dl::World& world, dl::AudioSystem& audio, const Options& options,
                const InputScript* script);
