// Registers the car's component types with their designer fields, so templates can
// build them: "CarController3", "CarCollider", "CameraControl". Call once before
// loading car or scene templates; calling again is harmless.
#pragma once

void RegisterCarComponents();
