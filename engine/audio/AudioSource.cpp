/*
 * Keeps each setting twice, in a public field and in voice_, and moves values between the two.
 * Wake pushes the fields into the voice, while most setters go through the voice first and store
 * what it accepted. Position flows one way, from the transform to the voice.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace dl {

AudioSource::AudioSource() {
    // Without a system the source still keeps its state, it just is never heard.
    AudioSystem* system = AudioSystem::Current();
    // voice_ is non-null on both paths, so the methods below use it unchecked.
    voice_ = system ? system->CreateVoice() : std::make_shared<AudioVoice>(0);
}

void AudioSource::ApplyFields() {
    voice_->SetLoop(loop);
    voice_->SetVolume(volume);
    voice_->SetPitch(pitch);
    voice_->SetPriority(priority);
    // Min goes before max because the voice raises max to its current min: with fields 0.2 and
    // 0.5, setting max first would lift it to the default min of 1.
    voice_->SetMinDistance(minDistance);
    voice_->SetMaxDistance(maxDistance);
    voice_->SetSpatialBlend(spatialBlend);
    AudioSystem* system = AudioSystem::Current();
    if (system && !clip.empty()) voice_->SetClip(system->Clips().Get(clip));
    if (system && !outputGroup.empty()) voice_->SetGroup(system->Group(outputGroup));
    voice_->SetPosition(GetTransform().Position());
}

void AudioSource::Wake() { ApplyFields(); }

void AudioSource::Start() {
    if (playOnStart) Play();
}

void AudioSource::AfterFrameStep() { voice_->SetPosition(GetTransform().Position()); }

void AudioSource::OnDisabled() { voice_->Stop(); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> newClip) {
    clip = newClip ? newClip->Name() : std::string();
    voice_->SetClip(std::move(newClip));
}
void AudioSource::SetLoop(bool value) { voice_->SetLoop(loop = value); }
void AudioSource::SetVolume(float value) {
    voice_->SetVolume(value);
    // Reads back what the voice kept: 1.5 is stored as 1, and NaN leaves the voice's previous
    // volume in the field.
    volume = voice_->Volume();
}
void AudioSource::SetPitch(float value) {
    voice_->SetPitch(value);
    pitch = voice_->Pitch();
}
void AudioSource::SetPriority(int value) {
    voice_->SetPriority(value);
    priority = voice_->Priority();
}
void AudioSource::SetMinDistance(float value) {
    voice_->SetMinDistance(value);
    minDistance = voice_->MinDistance();
    // A min above max drags max up in the voice, so both fields are refreshed: min 600 with max
    // 500 gives 600 for both.
    maxDistance = voice_->MaxDistance();
}
void AudioSource::SetMaxDistance(float value) {
    voice_->SetMaxDistance(value);
    maxDistance = voice_->MaxDistance();
}
void AudioSource::SetSpatialBlend(float value) {
    voice_->SetSpatialBlend(value);
    spatialBlend = voice_->SpatialBlend();
}
void AudioSource::SetOutputGroup(std::shared_ptr<AudioMixerGroup> group) {
    outputGroup = group ? group->Name() : std::string();
    voice_->SetGroup(std::move(group));
}

void AudioSource::Play() {
    // Hidden objects make no sound, as in every other step of the engine.
    if (!IsActiveAndEnabled()) return;
    voice_->SetPosition(GetTransform().Position());
    voice_->Play();
}

void AudioSource::Stop() { voice_->Stop(); }

}  // namespace dl
