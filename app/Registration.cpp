/*
 * Runs the engine's audio, physics, render and UI registrations, then the game's core, level and
 * garage ones, so a caller needs a single call before loading content.
 */
#include "app/Registration.h"

#include "engine/audio/AudioListener.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiRegistration.h"
#include "game/core/Registration.h"
#include "game/level/LevelRegistration.h"
#include "game/ui/garage/GarageRegistration.h"

void RegisterAllComponents() {
    dl::RegisterAudioComponents();
    dl::RegisterPhysicsComponents();
    dl::RegisterRenderComponents();
    dl::RegisterUiComponents();
    RegisterGameComponents();
    RegisterLevelComponents();
    RegisterGarageComponents();
}
