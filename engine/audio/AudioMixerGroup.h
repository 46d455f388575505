// A named output group ("sfx", "music"): every source routed to it is scaled by
// its gain. Owned by AudioSystem (created on first use by name) and shared with
// the sources that route to it. The gain is never negative nor NaN.
#pragma once
#include <string>

namespace dl {

class AudioMixerGroup {
public:
    explicit AudioMixerGroup(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    float Gain() const { return gain_; }
    // Values below 0 become 0; a non-finite value is refused and the gain kept.
    void SetGain(float gain);

private:
    std::string name_;
    float gain_ = 1.0f;
};

}  // namespace dl
