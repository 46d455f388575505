/*
 * Steps the game frame by frame with no window of its own and feeds it scripted input. RunHeadless
 * picks a frame limit, then for each frame lets ScriptPlayer apply the due events before RunFrame
 * advances the world, so scripted input is in place when the UI and world read it. The loop ends
 * on a quit, a finished autopilot, a failure or the limit, and TraceEnd records which one it was.
 */
#include "app/HeadlessLoop.h"

#include <algorithm>
#include <limits>

#include "app/AutopilotSession.h"
#include "app/RunEnd.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/RunControl.h"
#include "engine/render/ScreenDraw.h"
#include "engine/services/Services.h"
#include "engine/ui/ScreenNotice.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameData.h"
#include "engine/ui/UiActions.h"

bool ApplyScriptEvent(dl::World& world, const ScriptEvent& e) {
    dl::Input& input = dl::Input::Get();
    switch (e.verb) {
        case ScriptEvent::Verb::Key: input.SetKey(e.key, e.down); break;
        case ScriptEvent::Verb::PointerDown: input.SetPointer(e.position, true); break;
        case ScriptEvent::Verb::PointerMove: input.MovePointer(e.position); break;
        // The script's "pointer up" carries no position, so the release happens where the pointer
        // last was.
        case ScriptEvent::Verb::PointerUp: input.SetPointer(input.PointerPosition(), false); break;
        case ScriptEvent::Verb::Press:
            // An operation that finds nothing to press is logged as an error, but the script
            // carries on.
            if (!dl::UiActions::Invoke(e.operation))
                dl::Log::Error("input script line " + std::to_string(e.line) + ": nothing to press");
            break;
        case ScriptEvent::Verb::Pause: world.ApplicationPause(e.down); break;
        case ScriptEvent::Verb::Quit: return false;
    }
    return true;
}

void TraceEnd(const char* reason) {
    // Noted before the trace check, so the run's log gets its reason even when tracing is off.
    NoteRunEnd(reason);
    if (!dl::Trace::Enabled()) return;
    nlohmann::ordered_json f = nlohmann::ordered_json::object();
    f["reason"] = reason;
    if (GameData* g = GameData::data) {
        f["state"] = GameStateName(g->gameState);
        f["level"] = g->currentLevel;
        f["stage"] = g->currentStage;
        f["coins"] = g->coins;
        f["carHealth"] = g->carHealth;
        f["collectedCoinsInStage"] = g->collectedCoinsInStage;
        f["currentStageCoinTarget"] = g->currentStageCoinTarget;
    } else {
        f["state"] = nullptr;
    }
    dl::Trace::Emit("end", f);
}

void RunFrame(dl::World& world, dl::AudioSystem& audio, float dt, bool guiPass) {
    dl::Input& input = dl::Input::Get();
    input.BeginFrame();
    dl::ScreenNotice::Advance(dt);
    // Buttons pressed this frame steer this frame: the UI hears the pointer first.
    dl::UiSystem::Get().HandlePointer(input);
    world.Step(dt);
    dl::Services::Tick(world);
    audio.Update(dt);
    dl::ScreenQuads& quads = dl::ScreenQuads::Frame();
    quads.Clear();
    dl::UiSystem::Get().Draw(quads);
    if (guiPass) world.RunGuiPass();  // on top of the canvases
}

bool ScriptPlayer::ApplyFrame(dl::World& world, long long frame) {
    if (!script_) return true;
    // Scripted events belong to the frame they are given for.
    dl::Trace::SetClock(frame, world.Time());
    bool go = true;
    // The cursor only moves forward, so each event is applied once. Events sharing a frame are
    // applied in script order, including those after a quit on that frame.
    while (next_ < script_->events.size() && script_->events[next_].frame <= frame)
        if (!ApplyScriptEvent(world, script_->events[next_++])) go = false;
    return go;
}

int RunHeadless(dl::World& world, dl::AudioSystem& audio, const Options& options, const InputScript* script) {
    // --frames or the script's quit ends the run; without either the limit does.
    const bool scriptQuits = script && std::any_of(script->events.begin(), script->events.end(),
                                                   [](const ScriptEvent& e) { return e.verb == ScriptEvent::Verb::Quit; });
    // An autopilot asked for a number of levels plays until it has won them.
    const bool untilDone = scriptQuits || options.autopilotLevels > 0;
    // A positive frame count wins over everything else: with 100 frames and a quit at frame 200,
    // the run ends after frame 100 with the reason "frames".
    const long long frames = options.frames > 0 ? options.frames
                             : untilDone        ? std::numeric_limits<long long>::max()
                                                : kDefaultHeadlessFrames;
    ScriptPlayer player(script);
    const char* reason = "frames";
    for (long long frame = 1; frame <= frames; ++frame) {
        // A quit ends the run before its frame is stepped: a quit at frame 10 leaves 9 frames
        // played.
        if (!player.ApplyFrame(world, frame)) {
            reason = "quit";
            break;
        }
        RunFrame(world, audio, options.dt, true);
        if (AutopilotDone()) {
            reason = "autopilot";
            break;
        }
        if (dl::RunControl::Failed()) {
            reason = "failed";
            break;
        }
    }
    TraceEnd(reason);
    return dl::RunControl::ExitCode();
}
