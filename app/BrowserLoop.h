// The frame loop of the browser build: the browser calls one frame at a time, so a
// run's objects are handed over here and kept until the page goes away (a run that
// ends — by --frames or a closed canvas — stops the callbacks and keeps its last
// picture). Only the web build compiles this.
#pragma once
#include <memory>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/TraceFile.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

struct BrowserRun {
    Options options;
    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<InputScript> script;
    std::unique_ptr<TraceFile> trace;
    std::unique_ptr<dl::World> world;
    std::unique_ptr<dl::PhysicsWorld> physics;
};

// Opens the canvas (or, with --headless, runs without drawing) and registers the
// per-frame callback; returns the exit code of the start itself (0 when it runs).
int StartInBrowser(BrowserRun run);
