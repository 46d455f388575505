// The one list of every component type the content may use, where the program is
// assembled: each library registers its own types, this calls them all.
#pragma once

// The game's types: core, sound, effects, car, tutorial, free driving and the
// screens (the level objects and the garage are RegisterAllComponents' too).
void RegisterGameComponents();

// The engine's types and all of the game's.
void RegisterAllComponents();
