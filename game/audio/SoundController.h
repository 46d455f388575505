// Plays every sound of the game: three engine loops per engine slot (idle, low
// throttle, full throttle), the tyre skid loop, one-shot effects and two music
// tracks. Lives on the GameData object; everything else plays sounds through
// GameData::data->SoundController. What it needs of the game (the mixer groups,
// whether the main menu is up) it asks of the SoundHost, so this library needs
// nothing above it. Sources are built once when it starts, as
// children of the main camera so every sound plays at the listener; afterwards
// it only plays, stops and re-tunes them. Effects obey the stored SoundOn
// setting, music MusicOn. Clip fields hold clip names under content/sounds.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/audio/SoundHost.h"

class SoundController : public dl::Component {
public:
    using Source = dl::Ref<dl::AudioSource>;

    std::vector<Source> engineSource;
    std::vector<std::string> engineSFX;
    std::vector<Source> engineLowGasSource;
    std::vector<std::string> engineLowGasSFX;
    std::vector<Source> engineIdleSource;
    std::vector<std::string> engineIdleSFX;
    Source skidSource;
    std::string skidSFX;
    std::vector<Source> carhitSource;
    std::vector<std::string> carhitSFX;
    std::vector<Source> carhitConeSource;
    std::vector<std::string> carhitConeSFX;
    std::vector<Source> musicSource;
    std::vector<std::string> musicSFX;  // 0: menu loop, 1: win jingle
    Source explodeSource;
    std::string explodeSFX;
    Source crashSource;
    std::string crashSFX;
    Source boxShatterSource;
    std::string boxShatterSFX;
    Source coinSource;
    std::string CoinSFX;
    int carHitIndex = 0;
    int carHitConeIndex = 0;
    float sfxMaxDistance = 4000;

    // `parent` is not used: sources always hang under the main camera.
    dl::AudioSource* CreateSFXSource(const std::string& clip, bool looping, dl::SceneObject* parent,
                                     int thePriority, float theVolume);
    dl::AudioSource* CreateMusicSource(const std::string& clip, bool looping, dl::SceneObject* parent,
                                       int thePriority, float theVolume);

    void PlayMusic();
    void PlayWinMusic();
    void StopMusic();
    bool IsPlayingSkid() const;
    void PlayCrashSound();
    void PlayExplosionSound();
    void PlayCoinSound();
    void PlayBoxShatterSound();
    void PlaySkidSound();
    void StopSkidSound();
    void PlayEngineIdleSound(int index);
    void PlayEngineSound(int index);
    void PlayEngineLowGasSound(int index);
    void StopEngineSound(int index);
    void StopEngineIdleSound(int index);
    void StopEngineLowGasSound(int index);
    void PlayCarhitConeSound();
    void PlayCarhitSound();

    void Start() override;

private:
    dl::AudioSource* CreateSource(const std::string& clip, bool looping, int priority, float volume,
                                  bool music);
    void BuildArray(const std::vector<std::string>& clips, std::vector<Source>& out, bool looping, float volume);
};
