// The device backend on OpenAL Soft. AudioMix computes distance and panning, so each
// AL source is listener-relative with the distance model off. A fixed pool of AL
// sources is made when the device opens; when more sources play than it holds, the
// least important (highest priority number) stay silent until a channel frees.
// Clip buffers are uploaded on first use and rebuilt after a reopen.
#pragma once
#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace dl {

class OpenALAudioBackend : public AudioBackend {
public:
    // Null with `error` set when no device or context can be had.
    static std::unique_ptr<OpenALAudioBackend> Open(std::string& error);
    ~OpenALAudioBackend() override;

    std::string_view Name() const override { return "openal"; }
    bool Audible() const override { return device_ != nullptr; }
    void Render(std::span<const VoiceFrame> voices) override;
    bool Connected() override;
    void Release() override;
    bool Reopen() override;

    std::size_t ChannelCount() const { return pool_.size(); }
    // Sources that hold a device channel after the last Render.
    std::size_t ActiveCount() const { return active_.size(); }

private:
    OpenALAudioBackend() = default;
    bool OpenDevice(std::string& error);
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void StartAt(ALuint source, ALuint buffer, double offset);
    void Apply(ALuint source, const VoiceMix& mix);

    struct Active {
        ALuint source = 0;
        const AudioClip* clip = nullptr;
        std::uint64_t seen = 0;
    };
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool canDetectLoss_ = false;
    std::vector<ALuint> pool_;
    std::vector<ALuint> free_;
    std::unordered_map<std::uint32_t, Active> active_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::vector<std::uint32_t> order_;  // frame indices by importance, reused
    std::uint64_t frameNumber_ = 0;
};

}  // namespace dl
