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
    // Replaces the notice showing, if any. Wall-clock seconds, so that a paused or
    // slow game still clears it.
    static void Show(std::string text, float seconds = 10, Look look = Look::Problem);
    static const std::string& Text();  // what shows now; empty when nothing does
    static void Clear();
    static void Draw(ScreenQuads& out);
};

}  // namespace dl
