// Registers the level objects' component types with their designer fields, so
// templates can build them: "AnimateCoin", "BreakingCrate", "ExplodingBarrel",
// "ConeHitHandler", "ForkliftMove". Call once before loading level or pickup
// templates; calling it again is harmless.
#pragma once

void RegisterLevelComponents();
