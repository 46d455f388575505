/*
 * Sets the gains of two mixer groups from the settings' computed gains.
 */
#include "app/PlayerVolumes.h"

void ApplyPlayerVolumes(dl::AudioSystem& audio, const dl::PlayerSettings& settings) {
    audio.Group(kEffectsGroup)->SetGain(settings.EffectsGain());
    audio.Group(kMusicGroup)->SetGain(settings.MusicGain());
}
