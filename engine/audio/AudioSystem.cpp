#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/core/Log.h"

namespace dl {
namespace {
AudioSystem* gCurrent = nullptr;
}

std::unique_ptr<AudioSystem> AudioSystem::Create(Mode mode) {
    if (mode == Mode::Device) {
        std::string error;
        if (auto device = OpenALAudioBackend::Open(error))
            return std::make_unique<AudioSystem>(std::move(device));
        Log::Warning("No audio device could be opened (" + error + "); the game runs without sound");
    }
    return std::make_unique<AudioSystem>(std::make_unique<HeadlessAudioBackend>());
}

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // Room for more voices than a frame ever plays at once (engine, skid, coins in a
    // row, effects): a frame that starts one more voice than any before allocates nothing.
    frame_.reserve(64);
}

AudioSystem::~AudioSystem() {
    if (gCurrent == this) gCurrent = nullptr;
    if (!deviceLost_) backend_->Render({});
}

AudioSystem* AudioSystem::Current() { return gCurrent; }
void AudioSystem::SetCurrent(AudioSystem* system) { gCurrent = system; }

std::shared_ptr<AudioVoice> AudioSystem::CreateVoice() {
    voices_.push_back(std::make_shared<AudioVoice>(nextId_++));
    return voices_.back();
}

std::shared_ptr<AudioMixerGroup> AudioSystem::Group(std::string_view name) {
    auto it = groups_.find(name);
    if (it == groups_.end()) it = groups_.emplace(std::string(name), std::make_shared<AudioMixerGroup>(std::string(name))).first;
    return it->second;
}

void AudioSystem::SetListener(Vec3 position, Quat rotation) {
    listener_.position = position;
    listener_.rotation = rotation.Normalized();
}

void AudioSystem::WatchDevice(double dt) {
    if (!deviceLost_) {
        if (backend_->Connected()) return;
        Log::Error("The audio device was lost; the game goes on silently and reconnects when it can");
        backend_->Release();
        deviceLost_ = true;
        sinceReopenTry_ = 0;
        return;
    }
    sinceReopenTry_ += dt;
    if (sinceReopenTry_ < kReopenInterval) return;
    sinceReopenTry_ = 0;
    if (backend_->Reopen()) {
        deviceLost_ = false;
        Log::Info("The audio device is back; sound resumes");
    }
}

void AudioSystem::Update(double dt) {
    // A source nobody else holds can never be heard again.
    std::erase_if(voices_, [](const std::shared_ptr<AudioVoice>& v) { return v.use_count() == 1; });

    for (auto& voice : voices_) voice->Advance(dt);
    WatchDevice(dt);

    // Room for every voice at once, made when voices are added: the first frame on
    // which more of them play together than ever before must not allocate.
    if (frame_.size() < voices_.size()) frame_.resize(voices_.size());
    std::size_t count = 0;
    for (auto& voice : voices_) {
        if (voice->IsPlaying()) {
            VoiceFrame& f = frame_[count++];
            f.id = voice->Id();
            f.clip = voice->Clip();
            f.restart = voice->startPending_;
            f.offset = voice->Time();
            f.priority = voice->Priority();
            f.mix = ComputeMix(*voice, listener_);
        }
        voice->startPending_ = false;
    }
    // Keep the clips of the tail alive no longer than needed, but keep the storage.
    for (std::size_t i = count; i < frame_.size(); ++i) frame_[i].clip.reset();

    if (!deviceLost_) backend_->Render(std::span<const VoiceFrame>(frame_.data(), count));
}

}  // namespace dl
