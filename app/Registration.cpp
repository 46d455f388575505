/*
 * Runs the libraries' registration functions in a fixed order. RegisterAllComponents takes the
 * engine's types first, then the game's through RegisterGameComponents, then the level objects and
 * the garage. RunGame calls it before it creates the world and loads the first scene, so the types
 * are known by then. A new library's registration call belongs in one of these two lists.
 */
#include "app/Registration.h"

#include "engine/audio/AudioListener.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiRegistration.h"
#include "game/audio/SoundRegistration.h"
#include "game/car/CarRegistration.h"
#include "game/core/CoreRegistration.h"
#include "game/effects/EffectsRegistration.h"
#include "game/freedrive/FreeDriveRegistration.h"
#include "game/level/LevelRegistration.h"
#include "game/tutorial/TutorialRegistration.h"
#include "game/ui/ScreensRegistration.h"
#include "game/ui/garage/GarageRegistration.h"

void RegisterGameComponents() {
    RegisterCoreComponents();
    RegisterSoundComponents();
    RegisterEffectsComponents();
    RegisterCarComponents();
    RegisterTutorialComponents();
    RegisterFreeDriveComponents();
    // The screens after the car: they register "FlyByEffect" only when it is missing.
    RegisterScreenComponents();
}

void RegisterAllComponents() {
    dl::RegisterAudioComponents();
    dl::RegisterPhysicsComponents();
    dl::RegisterRenderComponents();
    dl::RegisterUiComponents();
    RegisterGameComponents();
    RegisterLevelComponents();
    RegisterGarageComponents();
}
