// Between the player's kept settings and the window: what a windowed run opens
// with (the command line wins for that run), and what is kept after it (where the
// player left the window, except what the command line set). Called by WindowLoop.
#pragma once
#include "app/CommandLine.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/render/gl/Window.h"

dl::WindowOptions WindowOptionsFor(const Options& options, const dl::PlayerSettings& kept);
dl::PlayerSettings SettingsAfterRun(const Options& options, dl::PlayerSettings kept,
                                    const dl::Window::Placement& placement);
// Whether a windowed run reads and keeps the player's settings: captures and
// frame benchmarks are the same on every machine and keep nothing.
bool UsesPlayerSettings(const Options& options);
