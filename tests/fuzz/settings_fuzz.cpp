// Fuzz target for content/settings.json: any text gives settings, with errors
// listed for what was wrong; nothing crashes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (dl::Log::SetEchoToStderr(false), true);
    (void)quiet;
    std::vector<std::string> errors;
    dl::Settings::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", errors);
    return 0;
}
