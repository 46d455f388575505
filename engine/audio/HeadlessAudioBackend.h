// The backend without a device: nothing is heard, but it keeps what would be
// playing in the last frame (source, clip, gain, pitch, direction) and how often
// each source was started, so headless runs and tests can see the mix the game
// asked for. Always connected.
#pragma once
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace dl {

class HeadlessAudioBackend : public AudioBackend {
public:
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
    std::unordered_map<std::uint32_t, int> starts_;
};

}  // namespace dl
