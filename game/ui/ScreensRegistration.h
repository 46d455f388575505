// Registers the screen components (controller, HUD, result screens, floating texts,
// animators, key shortcuts) with their designer fields. Called from the game's one
// registration list before templates load; safe to call again.
#pragma once

void RegisterScreenComponents();
