// One sound source as the audio layer keeps it: clip, loop, volume, pitch, priority,
// roll-off, spatial blend, output group, position, and its play state and time.
// Created by AudioSystem::CreateVoice and moved on by its Update once a frame; the
// state is the same with or without a device, so headless runs behave like real
// ones. Play/Stop change the state at once; the device follows at the next Update.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Math.h"

namespace dl {

class AudioVoice {
public:
    static constexpr int kHighestPriority = 0;
    static constexpr int kLowestPriority = 255;
    static constexpr float kMinPitch = 1.0f / 64.0f;
    static constexpr float kMaxPitch = 8.0f;

    explicit AudioVoice(std::uint32_t id) : id_(id) {}

    std::uint32_t Id() const { return id_; }

    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    // Another clip stops the source; the same clip changes nothing.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    // Volume 0..1 and pitch kMinPitch..kMaxPitch are clamped; non-finite values are
    // refused (logged) and the previous value kept.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);

    // 0 is the most important, 255 the least: when the device has fewer channels
    // than sources play, the least important ones go silent (they keep their time).
    int Priority() const { return priority_; }
    void SetPriority(int priority);

    // Linear roll-off: full volume within MinDistance, silent at MaxDistance.
    float MinDistance() const { return minDistance_; }
    float MaxDistance() const { return maxDistance_; }
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);

    // 0 plays flat (no roll-off, no panning), 1 fully positioned in 3D.
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);

    const std::shared_ptr<AudioMixerGroup>& Group() const { return group_; }
    void SetGroup(std::shared_ptr<AudioMixerGroup> group) { group_ = std::move(group); }

    Vec3 Position() const { return position_; }
    void SetPosition(Vec3 position) { position_ = position; }

    // Starts from the beginning, also when already playing. Without a clip nothing plays.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Seconds into the clip (advances by frame time times pitch).
    double Time() const { return time_; }

private:
    friend class AudioSystem;
    // Advances a source that played through the whole frame; one started in this
    // frame begins counting at the next.
    void Advance(double dt);

    std::uint32_t id_;
    std::shared_ptr<const AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> group_;
    Vec3 position_{};
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    float spatialBlend_ = 0.0f;
    int priority_ = 128;
    bool loop_ = false;
    bool playing_ = false;
    bool startPending_ = false;  // Play since the last Update: the device restarts it
    double time_ = 0;
};

}  // namespace dl
