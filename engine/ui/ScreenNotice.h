// A few lines of text across the top of the screen for some seconds, over every
// canvas: what the player must be told about something that went wrong without
// stopping the game (a level that could not be loaded and was replaced). Anyone may
// post one; UiSystem::Draw draws it after the canvases. Main thread only.
#pragma once
#include <string>

#include "engine/render/ScreenDraw.h"

namespace dl {

class ScreenNotice {
public:
    // A problem shows on red; news that is no problem (something loading) on the
    // UI's dark panel colour.
    enum class Look { Problem, News };
    // Replaces the notice showing, if any, for `seconds` of frame time (Advance).
    static void Show(std::string text, float seconds = 10, Look look = Look::Problem);
    // A frame's time has gone by: every frame's, the game paused or frozen too, so
    // that a paused game still clears the notice, and a run with a fixed frame time
    // shows it for the same frames wherever it runs (not the wall clock's).
    static void Advance(float seconds);
    static const std::string& Text();  // what shows now; empty when nothing does
    static void Clear();
    static void Draw(ScreenQuads& out);
};

}  // namespace dl
