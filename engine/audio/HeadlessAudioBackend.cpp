/*
 * Copies each rendered frame into last_ and counts restarts per id in starts_, which stays sorted
 * so that Render and StartCount can both find an id by binary search.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include <algorithm>

namespace dl {

void HeadlessAudioBackend::Render(std::span<const VoiceFrame> voices) {
    // Assigning element-wise keeps the vector's storage, so steady frames allocate nothing.
    last_.resize(voices.size());
    for (std::size_t i = 0; i < voices.size(); ++i) {
        last_[i] = voices[i];
        if (!voices[i].restart) continue;
        const std::uint32_t id = voices[i].id;
        auto at = std::lower_bound(starts_.begin(), starts_.end(), id,
                                   [](const std::pair<std::uint32_t, int>& e, std::uint32_t key) { return e.first < key; });
        // lower_bound gives the first entry not below id, so inserting there keeps the order: id 5
        // among 3 and 8 goes before 8 with count 0, then becomes 1.
        if (at == starts_.end() || at->first != id) at = starts_.insert(at, {id, 0});
        ++at->second;
    }
}

const VoiceFrame* HeadlessAudioBackend::Sounding(std::uint32_t id) const {
    for (const VoiceFrame& v : last_)
        if (v.id == id) return &v;
    return nullptr;
}

int HeadlessAudioBackend::StartCount(std::uint32_t id) const {
    auto at = std::lower_bound(starts_.begin(), starts_.end(), id,
                               [](const std::pair<std::uint32_t, int>& e, std::uint32_t key) { return e.first < key; });
    return at == starts_.end() || at->first != id ? 0 : at->second;
}

}  // namespace dl
