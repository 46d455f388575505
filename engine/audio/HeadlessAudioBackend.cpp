#include "engine/audio/HeadlessAudioBackend.h"

namespace dl {

void HeadlessAudioBackend::Render(std::span<const VoiceFrame> voices) {
    // Assigning element-wise keeps the vector's storage, so steady frames allocate nothing.
    last_.resize(voices.size());
    for (std::size_t i = 0; i < voices.size(); ++i) {
        last_[i] = voices[i];
        if (voices[i].restart) ++starts_[voices[i].id];
    }
}

const VoiceFrame* HeadlessAudioBackend::Sounding(std::uint32_t id) const {
    for (const VoiceFrame& v : last_)
        if (v.id == id) return &v;
    return nullptr;
}

int HeadlessAudioBackend::StartCount(std::uint32_t id) const {
    auto it = starts_.find(id);
    return it == starts_.end() ? 0 : it->second;
}

}  // namespace dl
