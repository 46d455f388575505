// The backend without a device: nothing is heard, but it keeps what would be
// playing in the last frame (source, clip, gain, pitch, direction) and how often
// each source was started, so headless runs and tests can see the mix the game
// asked for. Always connected.
#pragma once
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace dl {

class HeadlessAudioBackend : public AudioBackend {
public:
    // Room for a busy scene's voices, so steady frames allocate nothing.
    HeadlessAudioBackend() {
        last_.reserve(64);
        starts_.reserve(256);
    }
    std::string_view Name() const override { return "headless"; }
    bool Audible() const override { return false; }
    void Render(std::span<const VoiceFrame> voices) override;
    bool Connected() override { return true; }
    void Release() override {}
    bool Reopen() override { return true; }

    // What the last Render carried; null when the source was not sounding.
    const VoiceFrame* Sounding(std::uint32_t id) const;
    std::size_t SoundingCount() const { return last_.size(); }
    // Number of times the source began from the start (Play, also on a playing source).
    int StartCount(std::uint32_t id) const;

private:
    std::vector<VoiceFrame> last_;
    // (source, starts) sorted by source: a source's first start takes a slot of
    // the reserved storage rather than a node of its own.
    std::vector<std::pair<std::uint32_t, int>> starts_;
};

}  // namespace dl
