// Between the player's kept settings and the window: what a windowed run opens
// with (the command line wins for that run), where on the screens it may open (its
// title bar always on one), and what is kept after it (where the player left the
// window, unless the command line sized it). Called by WindowLoop.
#pragma once
#include <vector>

#include "app/CommandLine.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/render/gl/Window.h"

// The part of a display a window may use (without panels and docks), in points.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};
// Room kept above a window's top edge for the title bar its window manager adds.
constexpr int kTitleBarAllowance = 40;

dl::WindowOptions WindowOptionsFor(const Options& options, const dl::PlayerSettings& kept);
// Moves `wo` onto the screens: a kept position whose title bar is on no display is
// dropped for a centred window; a window near an edge is pulled fully onto its
// display; a kept size is shrunk to fit the display; a window taller than its
// display (a size from the command line) opens at its top. No areas: unchanged.
void PlaceOnScreen(dl::WindowOptions& wo, bool sizeFromCommandLine, const std::vector<ScreenArea>& areas);
dl::PlayerSettings SettingsAfterRun(const Options& options, dl::PlayerSettings kept,
                                    const dl::Window::Placement& placement);
// Whether a windowed run reads and keeps the player's settings: captures and
// frame benchmarks are the same on every machine and keep nothing.
bool UsesPlayerSettings(const Options& options);
