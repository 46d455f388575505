#include "app/Registration.h"

#include "engine/audio/AudioListener.h"
#include "game/core/Registration.h"

void RegisterAllComponents() {
    dl::RegisterAudioComponents();
    RegisterGameComponents();
}
