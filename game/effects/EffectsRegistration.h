// Registers the effect component types with their designer fields, so templates
// can build them: "SkidMarks", "AutoDestroyParticleSystem", "CameraShake",
// "CameraShakeOnStart", "FadeOut", "CelebrationStandHandler". Call once before
// loading scene templates; calling again is harmless.
#pragma once

void RegisterEffectsComponents();
