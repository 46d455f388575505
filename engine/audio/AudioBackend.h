// The interface between AudioSystem and what makes the sound: a device backend
// (OpenAL Soft) or the headless one. Once a frame the system hands over every
// source that should be sounding now; the backend mirrors exactly that list and
// silences anything it still plays that is not in it. A backend that reports its
// device gone is released and later asked to reopen; nothing else is expected of it.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMix.h"

namespace dl {

struct VoiceFrame {
    std::uint32_t id = 0;
    std::shared_ptr<const AudioClip> clip;
    bool restart = false;  // Play was called since the last frame: begin again at 0
    double offset = 0;     // seconds into the clip where the source is now
    int priority = 128;    // 0 most important
    VoiceMix mix;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;
    // True when sound really reaches a device.
    virtual bool Audible() const = 0;
    virtual void Render(std::span<const VoiceFrame> voices) = 0;
    virtual bool Connected() = 0;
    // Drops every device resource after a loss; Render is not called until Reopen succeeds.
    virtual void Release() = 0;
    virtual bool Reopen() = 0;
};

}  // namespace dl
