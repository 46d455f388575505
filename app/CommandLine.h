// The driftline command line (everything but the "save" tool): parsed into
// Options, or a message with an exit code: 0 after --help, 2 for anything it does
// not accept (one line naming the option and what it takes, then a pointer to
// --help). Every option is one row of the table in CommandLine.cpp, from which
// --help, the man page's OPTIONS and the README's summary are all made.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

struct Options {
    bool headless = false;
    long long frames = -1;  // -1: not given (a run ends by quit, a closed window or the headless limit)
    float dt = 1.0f / 60.0f;
    bool dtGiven = false;
    std::string dataDir;
    std::string contentDir;
    std::string inputScript;
    std::string traceFile;
    dl::PlatformKind platform = dl::PlatformKind::Desktop;
    std::optional<std::uint64_t> seed;
    std::optional<int> startLevel;  // 1-based; stored as the current level before the game loads
    // Window: unset ones come from the player's kept settings.
    std::optional<int> width;
    std::optional<int> height;
    std::optional<bool> fullscreen;
    std::optional<bool> vsync;
    std::string screenshot;
    long long benchFrames = 0;
    // Local ad network and analytics, for tests.
    bool adsAvailable = true;
    bool adsRewardBeforeClose = true;
    bool adsFailShow = false;
    float adsDelay = 2.0f;
    int analyticsStatus = 0;
    // The autopilot plays (and stops a run once it has won autopilotLevels levels, 0: never).
    bool autopilot = false;
    bool autopilotHuman = false;  // as a simulated person, the seed's
    int autopilotLevels = 0;
    // Free driving on the endless ground once the game has loaded.
    bool freeDrive = false;
    // Every log line on stderr, not only warnings and errors.
    bool verbose = false;
};

struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;     // when options is empty: 0 after --help, 2 for a bad argument
    std::string message;  // help or error text to print
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);

// The options as --help lists them, for the man page and the README (tools/docs).
struct OptionDoc {
    std::string name;   // "--frames", "-h, --help"
    std::string value;  // "N", "on|off"; empty for a flag
    std::string help;
    std::string group;  // "Playing", "Runs without a player", "Testing (...)"
};
std::vector<OptionDoc> DescribeOptions();
