// The driftline command line (everything but the "save" tool): parsed into
// Options, or a usage message with exit code 2 for anything it does not accept.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

struct Options {
    bool headless = false;
    long long frames = -1;  // -1: until quit
    float dt = 1.0f / 60.0f;
    bool dtGiven = false;
    std::string dataDir;
    std::string contentDir;
    std::string inputScript;
    std::string traceFile;
    dl::PlatformKind platform = dl::PlatformKind::Desktop;
    std::optional<std::uint64_t> seed;
    // Window.
    int width = 1280;
    int height = 720;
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
    int autopilotLevels = 0;
};

struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;     // when options is empty: 0 after --help, 2 for a bad argument
    std::string message;  // usage or error text to print
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
