// Registers the car's component types with their designer fields, so templates can
// build them: "CarController3", "CarCollider", "CameraControl", "DriftGuide",
// "DriftGuideSetting" and the effects that follow the car and its camera,
// "CrashEffect", "FlameEffect", "FlyByEffect". Call once before
// loading car or scene templates; calling again is harmless.
#pragma once

void RegisterCarComponents();
