// The player's volumes on the mixer: master x music on the music group, master x
// effects on the effects group. The save file's sound and music switches still
// decide whether anything plays (SoundController); these only scale what does.
// Applied by GameSession at start and after every settings change.
#pragma once
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/PlayerSettings.h"

// The groups GameData routes its sounds to (its sfxMixer and musicMixer defaults).
constexpr const char* kEffectsGroup = "sfx";
constexpr const char* kMusicGroup = "music";

// "volume 80%, music 100%, effects 100%": the three as the settings panel shows them.
std::string VolumesText(const dl::PlayerSettings& settings);

void ApplyPlayerVolumes(dl::AudioSystem& audio, const dl::PlayerSettings& settings);
