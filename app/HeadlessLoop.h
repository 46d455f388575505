// Drives frames without a window: applies the input script's events at their
// frames, steps the world at the fixed frame time as fast as the machine allows,
// and writes the trace's closing "end" line with the game's main figures.
#pragma once
#include "app/CommandLine.h"
#include "app/InputScript.h"

namespace dl {
class World;
class AudioSystem;
}

// Frames a headless run lasts when neither --frames nor a quit in its script ends it.
constexpr long long kDefaultHeadlessFrames = 600;

// One frame of the game without drawing the 3D scene: input, UI pointer, world,
// services, audio, then the canvases (and the GUI pass, unless the window's
// drawing runs it) into the screen quads.
void RunFrame(dl::World& world, dl::AudioSystem& audio, float dt, bool guiPass);
int RunHeadless(dl::World& world, dl::AudioSystem& audio, const Options& options, const InputScript* script);
// Applies one scripted event; returns false for quit.
bool ApplyScriptEvent(dl::World& world, const ScriptEvent& event);

// Plays an input script frame by frame, for the headless and the windowed loop.
class ScriptPlayer {
public:
    explicit ScriptPlayer(const InputScript* script) : script_(script) {}
    // Applies the events given for `frame`; false once the script says quit.
    bool ApplyFrame(dl::World& world, long long frame);

private:
    const InputScript* script_;
    size_t next_ = 0;
};
// The trace's closing line.
void TraceEnd(const char* reason);
