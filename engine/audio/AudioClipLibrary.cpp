/*
 * Turns clip names into shared clips, trying the cache, then the name check, then the disk.
 */
#include "engine/audio/AudioClipLibrary.h"

#include "engine/core/Log.h"

namespace dl {

AudioClipLibrary::AudioClipLibrary(std::string folder) : folder_(std::move(folder)) {}

bool AudioClipLibrary::IsValidName(std::string_view name) {
    // Slashes fail the character check below and a leading dot fails here, so neither "../x" nor
    // ".." gets through.
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Get(std::string_view name) {
    // A stored null counts as a hit, so a failed name is neither retried nor logged again until
    // Clear.
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;

    std::shared_ptr<const AudioClip> clip;
    if (!IsValidName(name)) {
        // Names come from content; one that could leave the folder is refused, not opened.
        Log::Error("Audio clip name '" + std::string(name) + "' is not a plain file name; the clip is left out");
    } else {
        std::string error;
        clip = AudioClip::LoadWavFile(std::string(name), folder_ + "/" + std::string(name) + ".wav", error);
        if (!clip) Log::Error("Audio clip '" + std::string(name) + "' left out: " + error);
    }
    // Failures are stored too, refused names included.
    cache_.emplace(std::string(name), clip);
    return clip;
}

}  // namespace dl
