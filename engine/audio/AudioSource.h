// The component that puts a sound source on a scene object: it owns one AudioVoice
// of the current AudioSystem and feeds it the object's world position after every
// frame (and on Play). Designer fields apply when it wakes; the setters change field
// and source together, so copies of a live object keep them. Hiding stops the sound.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"

namespace dl {

class AudioSource : public Component {
public:
    AudioSource();

    // Designer fields ("AudioSource" in templates).
    std::string clip;         // name under content/sounds, "" for none
    std::string outputGroup;  // mixer group name, "" for none
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    int priority = 128;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float spatialBlend = 0.0f;
    bool playOnStart = false;

    void SetClip(std::shared_ptr<const AudioClip> clip);
    void SetLoop(bool loop);
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetPriority(int priority);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetSpatialBlend(float blend);
    void SetOutputGroup(std::shared_ptr<AudioMixerGroup> group);

    void Play();
    void Stop();
    bool IsPlaying() const { return voice_->IsPlaying(); }
    // The source itself: clip, volume, pitch, time as they are now.
    const AudioVoice& Voice() const { return *voice_; }

    void Wake() override;
    void Start() override;
    void AfterFrameStep() override;
    void OnDisabled() override;

private:
    void ApplyFields();
    std::shared_ptr<AudioVoice> voice_;
};

}  // namespace dl
