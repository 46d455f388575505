// The player's controls and UI scale from the settings file, put to use: the key
// table on the input, the scale on every canvas. Applied by GameSession at start and
// after every settings change (the rebind screen, the UI scale row), so a change
// holds from the next frame.
#pragma once
#include "engine/platform/PlayerSettings.h"

void ApplyPlayerControls(const dl::PlayerSettings& settings);
