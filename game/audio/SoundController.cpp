/*
 * Turns clip names into audio sources once, in Start(), and afterwards plays, stops and re-tunes
 * those same sources. CreateSource() builds each one, and the public fields keep them as Refs,
 * singly or in lists whose order matches the clip lists. The play methods fetch a source through
 * Live() or At(), return quietly if there is none or the stored setting is off, then go through
 * Play(), which also writes a trace event. Calls made before Start() therefore find no sources and
 * do nothing.
 */
#include "game/audio/SoundController.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "game/save/LocalDataManager.h"

using dl::AudioSource;

// Null is a constant initialiser, so Current() can be called even while other globals are being
// constructed.
SoundHost* (*SoundHost::find)() = nullptr;

namespace {
// Both settings are read again on each call, so a change takes effect at the next play request; a
// sound already running is not stopped by it.
bool SoundOn() { return LocalDataManager::Instance().SoundOn(); }
bool MusicOn() { return LocalDataManager::Instance().MusicOn(); }

AudioSource* Live(const SoundController::Source& s) { return s.Get(); }

// Gives null for a negative index, one past the end or an empty list, so callers can pass any slot
// number but must test the result.
AudioSource* At(const std::vector<SoundController::Source>& list, int index) {
    if (list.empty() || index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[index].Get();
}

void TraceSound(const char* op, const AudioSource* source) {
    if (!dl::Trace::Enabled() || !source) return;
    dl::Trace::Emit("sound", {{"op", op}, {"source", source->clip}});
}

// Needs a non-null source: the callers check theirs first.
void Play(AudioSource* s) {
    s->Play();  // restarts a playing source from the beginning
    TraceSound("play", s);
}

// Accepts null, so the result of At() or Live() can go straight in. A silent source is left alone
// and writes no stop event.
void StopIfPlaying(AudioSource* s) {
    if (s && s->IsPlaying()) {
        s->Stop();
        TraceSound("stop", s);
    }
}

// Null, meaning no mixer group, when there is no host, the host gives an empty name or no audio
// system is running.
std::shared_ptr<dl::AudioMixerGroup> GroupOf(bool music) {
    const SoundHost* host = SoundHost::Current();
    if (!host) return nullptr;
    const std::string& name = host->SoundGroupName(music);
    dl::AudioSystem* system = dl::AudioSystem::Current();
    if (name.empty() || !system) return nullptr;
    return system->Group(name);
}
}  // namespace

// The object is parented to the tagged camera and its local offset and rotation are cleared, so it
// moves with the camera.
AudioSource* SoundController::CreateSource(const std::string& clip, bool looping, int priority, float volume,
                                           bool music) {
    dl::World& world = GetWorld();
    dl::SceneObject* camera = world.FindWithTag("MainCamera");
    dl::SceneObject* holder = world.CreateObject(music ? "music" : "audio", camera);
    holder->transform.SetLocalPosition({});
    holder->transform.SetLocalRotation(dl::Quat::Identity());
    auto* source = holder->AddComponent<AudioSource>();
    source->clip = clip;
    // Without an audio system the source still gets its clip name, which the trace events use, but
    // no clip data.
    if (dl::AudioSystem* system = dl::AudioSystem::Current()) source->SetClip(system->Clips().Get(clip));
    source->SetLoop(looping);
    source->SetPriority(priority);
    source->SetVolume(volume);
    source->SetMaxDistance(sfxMaxDistance);
    // Music is flat (0) and ignores distance; effects are fully positional (1).
    source->SetSpatialBlend(music ? 0.0f : 1.0f);
    source->SetOutputGroup(GroupOf(music));
    return source;
}

AudioSource* SoundController::CreateSFXSource(const std::string& clip, bool looping, dl::SceneObject*,
                                              int thePriority, float theVolume) {
    return CreateSource(clip, looping, thePriority, theVolume, false);
}

AudioSource* SoundController::CreateMusicSource(const std::string& clip, bool looping, dl::SceneObject*,
                                                int thePriority, float theVolume) {
    return CreateSource(clip, looping, thePriority, theVolume, true);
}

// Adds one source per name, even for an empty name, so that source i belongs to clip i and the
// index given to the play methods stays right.
void SoundController::BuildArray(const std::vector<std::string>& clips, std::vector<Source>& out, bool looping,
                                 float volume) {
    out.clear();
    for (const std::string& clip : clips) out.emplace_back(CreateSFXSource(clip, looping, nullptr, 255, volume));
}

void SoundController::Start() {
    auto single = [this](const std::string& clip, Source& out, bool looping) {
        // An empty name leaves the Ref as it was, and the matching play method then does nothing
        // if it holds no source.
        if (!clip.empty()) out = CreateSFXSource(clip, looping, nullptr, 255, 1.0f);
    };
    single(crashSFX, crashSource, false);
    single(explodeSFX, explodeSource, false);
    single(boxShatterSFX, boxShatterSource, false);
    single(CoinSFX, coinSource, false);
    single(skidSFX, skidSource, true);
    if (!engineIdleSFX.empty()) BuildArray(engineIdleSFX, engineIdleSource, true, 1.0f);
    if (!engineSFX.empty()) BuildArray(engineSFX, engineSource, true, 1.0f);
    if (!engineLowGasSFX.empty()) BuildArray(engineLowGasSFX, engineLowGasSource, true, 1.0f);
    if (!carhitSFX.empty()) BuildArray(carhitSFX, carhitSource, false, 0.5f);
    if (!carhitConeSFX.empty()) BuildArray(carhitConeSFX, carhitConeSource, false, 0.5f);
    musicSource.clear();
    for (const std::string& clip : musicSFX) musicSource.emplace_back(CreateMusicSource(clip, true, nullptr, 255, 1.0f));
    // Has to come after the music list is filled, because PlayMusic() reads slot 0 of it.
    if (const SoundHost* host = SoundHost::Current(); host && host->ShowsMainMenu()) PlayMusic();
}

void SoundController::PlayMusic() {
    AudioSource* menu = At(musicSource, 0);
    // A menu loop already running is left to go on, so repeated calls don't restart it.
    if (!menu || !MusicOn() || menu->IsPlaying()) return;
    menu->SetLoop(true);
    Play(menu);
}

void SoundController::PlayWinMusic() {
    if (musicSource.size() < 2 || !MusicOn()) return;
    AudioSource* win = At(musicSource, 1);
    if (!win) return;
    win->SetLoop(false);
    Play(win);
}

// Stops slot 0 only; the win jingle doesn't loop and runs out by itself. The setting is not
// consulted, so this works after music is switched off.
void SoundController::StopMusic() {
    if (AudioSource* menu = At(musicSource, 0)) {
        menu->Stop();
        TraceSound("stop", menu);
    }
}

bool SoundController::IsPlayingSkid() const {
    AudioSource* s = Live(skidSource);
    return s && s->IsPlaying();
}

void SoundController::PlayCrashSound() {
    AudioSource* s = Live(crashSource);
    if (!s || s->IsPlaying() || !SoundOn()) return;
    s->SetVolume(1);
    Play(s);
}

// No check for a running sound here, unlike the crash: a second explosion cuts the first short and
// starts over.
void SoundController::PlayExplosionSound() {
    AudioSource* s = Live(explodeSource);
    if (!s || !SoundOn()) return;
    s->SetVolume(1);
    Play(s);
}

void SoundController::PlayCoinSound() {
    AudioSource* s = Live(coinSource);
    if (!s || s->IsPlaying() || !SoundOn()) return;
    s->SetVolume(1);
    Play(s);
}

void SoundController::PlayBoxShatterSound() {
    AudioSource* s = Live(boxShatterSource);
    if (!s || s->IsPlaying() || !SoundOn()) return;
    s->SetVolume(1);
    Play(s);
}

// The playing check lets this be called repeatedly during a skid without restarting the loop.
void SoundController::PlaySkidSound() {
    AudioSource* s = Live(skidSource);
    if (!s || s->IsPlaying() || !SoundOn()) return;
    s->SetVolume(0.6f);
    Play(s);
}

void SoundController::StopSkidSound() { StopIfPlaying(Live(skidSource)); }

void SoundController::PlayEngineIdleSound(int index) {
    AudioSource* idle = At(engineIdleSource, index);
    if (!idle || !SoundOn()) return;
    StopIfPlaying(At(engineSource, index));
    idle->SetVolume(0.7f);
    Play(idle);
}

// Full throttle replaces the slot's idle and low-throttle loops. Each call starts the loop from
// the beginning, so call it when the throttle changes, not every frame. With sound off or no such
// slot it returns before stopping anything.
void SoundController::PlayEngineSound(int index) {
    AudioSource* full = At(engineSource, index);
    if (!full || !SoundOn()) return;
    StopIfPlaying(At(engineIdleSource, index));
    StopIfPlaying(At(engineLowGasSource, index));
    full->SetVolume(0.2f);
    full->SetPitch(1.4f);
    Play(full);
}

void SoundController::PlayEngineLowGasSound(int index) {
    AudioSource* low = At(engineLowGasSource, index);
    if (!low || !SoundOn()) return;
    StopIfPlaying(At(engineIdleSource, index));
    StopIfPlaying(At(engineSource, index));
    low->SetVolume(0.15f);
    low->SetPitch(1.1f);
    Play(low);
}

void SoundController::StopEngineSound(int index) {
    if (AudioSource* s = At(engineSource, index)) { s->Stop(); TraceSound("stop", s); }
}
void SoundController::StopEngineIdleSound(int index) {
    if (AudioSource* s = At(engineIdleSource, index)) { s->Stop(); TraceSound("stop", s); }
}
void SoundController::StopEngineLowGasSound(int index) {
    if (AudioSource* s = At(engineLowGasSource, index)) { s->Stop(); TraceSound("stop", s); }
}

void SoundController::PlayCarhitConeSound() {
    if (carhitConeSource.empty() || !SoundOn()) return;
    // The index is a public field and the list can be rebuilt, so it is brought back into range
    // before use.
    if (carHitConeIndex >= static_cast<int>(carhitConeSource.size())) carHitConeIndex = 0;
    if (AudioSource* s = At(carhitConeSource, carHitConeIndex)) {
        s->SetVolume(1);
        Play(s);
    }
    // Steps through the clips in turn: with three sources, index 2 plays, becomes 3 and wraps to
    // 0.
    if (++carHitConeIndex >= static_cast<int>(carhitConeSource.size())) carHitConeIndex = 0;
}

// Takes turns like the cone hits, but sets no volume, so these keep the 0.5 given in Start().
void SoundController::PlayCarhitSound() {
    if (carhitSource.empty() || !SoundOn()) return;
    if (carHitIndex >= static_cast<int>(carhitSource.size())) carHitIndex = 0;
    if (AudioSource* s = At(carhitSource, carHitIndex)) Play(s);
    if (++carHitIndex >= static_cast<int>(carhitSource.size())) carHitIndex = 0;
}
