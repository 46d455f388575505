// Registers the core's component types with their designer fields, so templates
// can build them: "GameData", "LoadingScreen", "PointerSteering". Call once
// before loading game templates; calling again is harmless.
#pragma once

void RegisterCoreComponents();
