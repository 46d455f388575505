#include "app/Registration.h"

#include "engine/audio/AudioListener.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/core/Registration.h"

void RegisterAllComponents() {
    dl::RegisterAudioComponents();
    dl::RegisterPhysicsComponents();
    RegisterGameComponents();
}
