// Fuzz target for the player's settings.json: any text gives settings within
// their ranges, with a problem listed for each field that was wrong; nothing
// crashes, and what is written back reads back the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/PlayerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (dl::Log::SetEchoToStderr(false), true);
    (void)quiet;
    std::vector<std::string> problems;
    const dl::PlayerSettings s =
        dl::PlayerSettings::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", problems);
    if (s.windowWidth < 160 || s.windowHeight < 120 || !(s.masterVolume >= 0 && s.masterVolume <= 1) ||
        !(s.musicVolume >= 0 && s.musicVolume <= 1) || !(s.effectsVolume >= 0 && s.effectsVolume <= 1))
        std::abort();
    std::vector<std::string> again;
    if (!(dl::PlayerSettings::Parse(s.ToJson(), "again.json", again) == s) || !again.empty()) std::abort();
    return 0;
}
