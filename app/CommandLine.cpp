#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    CLI::App app{"Driftline: an arcade drift game.\n"
                 "  driftline [options]                     play in a window\n"
                 "  driftline --headless [options]          run without window or sound\n"
                 "  driftline save dump|set|clear FILE ...  inspect or edit a save file\n",
                 "driftline"};
    std::string platform = "desktop", vsync, adsOrder = "rewarded-first", adsAvailable = "on";
    std::uint64_t seed = 0;
    app.add_flag("--headless", o.headless, "no window and no sound; as fast as the machine allows");
    app.add_option("--frames", o.frames, "stop after N frames")->check(CLI::PositiveNumber);
    auto* dtOpt = app.add_option("--dt", o.dt, "fixed frame time in seconds (default 1/60)")->check(CLI::Range(0.0001, 1.0));
    app.add_option("--data-dir", o.dataDir, "folder of the save file and logs");
    app.add_option("--content", o.contentDir, "content folder (templates, sounds, textures)");
    app.add_option("--input", o.inputScript, "input script for headless runs")->check(CLI::ExistingFile);
    app.add_option("--trace", o.traceFile, "write the JSON-lines trace to FILE");
    app.add_option("--platform", platform, "desktop, android or ios")
        ->check(CLI::IsMember({"desktop", "android", "ios"}, CLI::ignore_case));
    auto* seedOpt = app.add_option("--seed", seed, "random seed");
    app.add_option("--width", o.width, "window width")->check(CLI::Range(160, 16384));
    app.add_option("--height", o.height, "window height")->check(CLI::Range(120, 16384));
    bool fullscreenFlag = false, windowedFlag = false;
    auto* fs = app.add_flag("--fullscreen", fullscreenFlag, "desktop full screen");
    auto* win = app.add_flag("--windowed", windowedFlag, "in a window");
    fs->excludes(win);
    app.add_option("--vsync", vsync, "on or off")->check(CLI::IsMember({"on", "off"}));
    app.add_option("--screenshot", o.screenshot, "render --frames frames, write a PNG and exit");
    app.add_option("--bench-frames", o.benchFrames, "render N frames and print frame-time figures")
        ->check(CLI::PositiveNumber);
    app.add_option("--ads-available", adsAvailable, "whether rewarded videos become available (on|off)")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_option("--ads-order", adsOrder, "order of the rewarded and closed events")
        ->check(CLI::IsMember({"rewarded-first", "closed-first"}));
    app.add_flag("--ads-fail", o.adsFailShow, "showing a rewarded video fails");
    app.add_option("--ads-delay", o.adsDelay, "seconds until a rewarded video is available")->check(CLI::Range(0.0, 600.0));
    app.add_option("--analytics-status", o.analyticsStatus, "status the analytics check reports (0 = available)");
    app.add_flag("--autopilot", o.autopilot, "the autopilot plays, level after level");
    app.add_option("--autopilot-levels", o.autopilotLevels, "end the run once the autopilot has won N levels")
        ->check(CLI::PositiveNumber);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2, std::string(e.what()) + "\n\n" + app.help()};
    }
    dl::Platform::ParseKind(platform, o.platform);
    if (*seedOpt) o.seed = seed;
    o.dtGiven = static_cast<bool>(*dtOpt);
    if (*fs) o.fullscreen = true;
    if (*win) o.fullscreen = false;
    if (!vsync.empty()) o.vsync = vsync == "on";
    o.adsAvailable = adsAvailable == "on";
    o.adsRewardBeforeClose = adsOrder == "rewarded-first";
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 60;
    if (o.autopilotLevels > 0) o.autopilot = true;
    return {o, 0, {}};
}
