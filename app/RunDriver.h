// Where a run's frames come from, one implementation for each build (chosen in
// CMakeLists.txt): DesktopRun.cpp plays a window or a headless run to its end
// here; BrowserLoop.cpp hands the run to the page, which calls one frame at a
// time. RunGame sets up every run by one path (GameSession.cpp) and hands it
// over here, so a mode started in one build starts in all.
#pragma once
#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/TraceFile.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/gl/Window.h"
#include "game/save/DataFolderLock.h"

// Everything one run owns. Members are destroyed in reverse order: the world
// before the audio it plays through, the lock last.
struct GameRun {
    // First made, last ended: the run's input, services, trace and objects live in it.
    std::unique_ptr<dl::EngineContext> context = std::make_unique<dl::EngineContext>();
    Options options;
    std::unique_ptr<DataFolderLock> folderLock;
    std::unique_ptr<InputScript> script;  // null: no --input
    std::unique_ptr<TraceFile> trace;
    std::unique_ptr<dl::Window> window;  // null: headless
    std::unique_ptr<dl::AudioSystem> audio;
    std::unique_ptr<dl::World> world;
    std::unique_ptr<dl::PhysicsWorld> physics;
    // Called once, after the frames have ended and the world and the window are
    // gone: detaches the run's listeners and closes its log; returns the exit code.
    std::function<int(int)> finish;
};

// Opens the window a run that is not --headless shows, before the world (and so
// the save) exists. False when the run ends here, with its exit code in `code`.
bool OpenRunWindow(GameRun& run, int& code);
// Plays the run's frames and returns the exit code of the process; where the
// system calls the frames (a page), returns 0 at once and the run lives on.
int DriveRun(std::unique_ptr<GameRun> run);
