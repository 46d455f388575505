// Looks clips up by name in one folder (content/sounds/<name>.wav) and keeps them,
// so every source that names a clip shares one copy. Called at start-up by the
// game's sound code. A name that is missing or malformed, or a file that cannot be
// read, is logged once with the file and gives null on every later call too.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace dl {

class AudioClipLibrary {
public:
    explicit AudioClipLibrary(std::string folder);

    std::shared_ptr<const AudioClip> Get(std::string_view name);
    const std::string& Folder() const { return folder_; }
    void Clear() { cache_.clear(); }

    // Plain file stems only: letters, digits, '_', '-', '.', not starting with '.'.
    static bool IsValidName(std::string_view name);

private:
    std::string folder_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache_;  // null = failed before
};

}  // namespace dl
