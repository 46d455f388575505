/*
 * Playback runs on a clock of its own, not the device's: Play arms startPending_,
 * AudioSystem::Update clears it after building the frame, and from then on Advance moves time_
 * until the clip ends or wraps.
 */
#include "engine/audio/AudioVoice.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace dl {
namespace {
bool Finite(float value, const char* what) {
    if (std::isfinite(value)) return true;
    Log::Error(std::string("Audio source ") + what + " must be a finite number; the previous value is kept");
    return false;
}
}  // namespace

void AudioVoice::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the clip already held must not reach Stop, or playback would be cut.
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioVoice::SetVolume(float volume) {
    if (Finite(volume, "volume")) volume_ = Clamp01(volume);
}

void AudioVoice::SetPitch(float pitch) {
    if (Finite(pitch, "pitch")) pitch_ = Clamp(pitch, kMinPitch, kMaxPitch);
}

void AudioVoice::SetPriority(int priority) {
    priority_ = priority < kHighestPriority ? kHighestPriority : (priority > kLowestPriority ? kLowestPriority : priority);
}

void AudioVoice::SetMinDistance(float distance) {
    if (!Finite(distance, "min distance")) return;
    minDistance_ = distance < 0.0f ? 0.0f : distance;
    if (maxDistance_ < minDistance_) maxDistance_ = minDistance_;
}

void AudioVoice::SetMaxDistance(float distance) {
    if (!Finite(distance, "max distance")) return;
    maxDistance_ = distance < minDistance_ ? minDistance_ : distance;
}

void AudioVoice::SetSpatialBlend(float blend) {
    if (Finite(blend, "spatial blend")) spatialBlend_ = Clamp01(blend);
}

void AudioVoice::Play() {
    if (!clip_) return;
    playing_ = true;
    startPending_ = true;
    time_ = 0;
}

void AudioVoice::Stop() {
    playing_ = false;
    startPending_ = false;
    time_ = 0;
}

void AudioVoice::Advance(double dt) {
    // startPending_ holds time_ at 0 so the first frame is rendered from the start; !(dt > 0) also
    // turns away NaN.
    if (!playing_ || startPending_ || !clip_ || !(dt > 0)) return;
    const double duration = clip_->Duration();
    time_ += dt * double(pitch_);
    if (time_ < duration) return;
    if (loop_) {
        // Keeps the overshoot so the loop stays in step: a 2 s clip at 1.9 s with dt 0.1 and pitch
        // 2 reaches 2.1 and continues at 0.1.
        time_ = std::fmod(time_, duration);
    } else {
        playing_ = false;
        time_ = 0;
    }
}

}  // namespace dl
