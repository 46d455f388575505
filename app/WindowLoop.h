// Drives frames in a window: opens it (null result with the reason when no
// display can be had), then plays until the window closes, or renders the
// frames of --screenshot / --bench-frames and reports.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/InputScript.h"

namespace dl {
class World;
class AudioSystem;
}

// Nullopt when no window could be opened (the reason is printed in one line);
// otherwise the exit code of the windowed run.
// An input script, when given, is played there too (tests drive a window with it).
// `opened` hears the GL renderer's name once the window is open.
std::optional<int> RunWindowed(dl::World& world, dl::AudioSystem& audio, const Options& options,
                               const InputScript* script, const std::function<void(const std::string&)>& opened);
