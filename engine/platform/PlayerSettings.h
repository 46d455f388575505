// The player's own settings, kept between runs in
// $XDG_CONFIG_HOME/driftline/settings.json (default ~/.config/driftline): the
// window's size, position, full screen and vsync, the master, music and
// effects volumes, the language ("" follows the system's), the size of the
// screens' text and buttons (uiScale) and the controls (the keys and pad
// buttons of each action, Bindings). Read at start-up by the app; the in-game settings panel reads
// Get() and changes them with Set(), which writes the file at once, atomically.
// A broken file is reported in one line per problem, moved aside as
// settings.json.bad-<UTC time>, and what it could not say is taken from the
// defaults; one the system will not let us read is left alone and not written.
// The command line overrides these for one run without writing them.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Bindings.h"
#include "engine/platform/FileSystem.h"

namespace dl {

struct PlayerSettings {
    int windowWidth = 1280;  // points
    int windowHeight = 720;
    std::optional<int> windowX;  // unset: the desktop places the window
    std::optional<int> windowY;
    bool fullscreen = false;
    bool vsync = true;
    float masterVolume = 1;  // 0..1, scales the two below
    float musicVolume = 1;
    float effectsVolume = 1;
    std::string language;  // a catalogue's code ("de", "pt_BR"), or "" for the system's
    // Percent of the screens' standard size: kUiScaleMin..kUiScaleMax in kUiScaleStep.
    static constexpr int kUiScaleMin = 75, kUiScaleMax = 150, kUiScaleStep = 25;
    int uiScale = 100;
    Bindings controls = Bindings::Defaults();

    float MusicGain() const { return masterVolume * musicVolume; }
    float EffectsGain() const { return masterVolume * effectsVolume; }

    // Each problem names `source` and the field; a bad field keeps its default.
    static PlayerSettings Parse(std::string_view text, const std::string& source, std::vector<std::string>& problems);
    std::string ToJson() const;
    bool operator==(const PlayerSettings&) const = default;
};

class PlayerSettingsStore {
public:
    static std::string DefaultPath();

    // Reads `path`: a missing file gives the defaults quietly; a broken one is
    // logged, moved aside and replaced by the defaults where it was wrong; one that
    // cannot be read (permissions, a disk error) is logged and left as it is, and
    // Set then writes nothing over it for the rest of the run. Every call on the
    // file goes through `fs` (tests make them fail).
    static void Open(const std::string& path, FileSystem& fs = SystemFileSystem());
    static const std::string& Path();
    static const PlayerSettings& Get();
    // Uses the new settings at once (listeners hear them) and writes the file;
    // false, with the error logged, when it cannot be written (the values stay).
    static bool Set(const PlayerSettings& settings);
    // Called after every Set; returns a token for RemoveListener.
    static int AddListener(std::function<void(const PlayerSettings&)> listener);
    static void RemoveListener(int token);
    static void Reset();  // defaults, no file, no listeners (tests)
};

}  // namespace dl
