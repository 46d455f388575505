// Registers every component type the content may use: the engine's and the game's.
#pragma once

void RegisterAllComponents();
