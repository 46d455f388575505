/*
 * Writes the volumes as percentages and sets them as gains on the mixer groups.
 */
#include "app/PlayerVolumes.h"

#include <cmath>

std::string VolumesText(const dl::PlayerSettings& s) {
    // Rounded, so a product just under 80 still reads 80%.
    auto percent = [](float v) { return std::to_string(std::lround(v * 100)) + "%"; };
    return "volume " + percent(s.masterVolume) + ", music " + percent(s.musicVolume) + ", effects " + percent(s.effectsVolume);
}

void ApplyPlayerVolumes(dl::AudioSystem& audio, const dl::PlayerSettings& settings) {
    audio.Group(kEffectsGroup)->SetGain(settings.EffectsGain());
    audio.Group(kMusicGroup)->SetGain(settings.MusicGain());
}
