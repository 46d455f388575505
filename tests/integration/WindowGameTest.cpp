// The game in a real window (Xvfb or SDL's offscreen driver): a starter level
// rendered for a couple of seconds with the car drifting. The screenshot must
// show a scene, and the red car near the middle of it, where the chase camera
// keeps it. Skipped when no display can be opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "game/save/SaveCommand.h"
#include "tests/support/TestFolder.h"

namespace fs = std::filesystem;

TEST(WindowGame, TheDriftingCarShowsNearTheMiddleOfTheScreenshot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const fs::path dir = fs::temp_directory_path() / ("dl_window_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ostringstream out, err;
    ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data" / "data.dat").string(), "--int", "currentlevel=0",
                               "--bool", "gdpr_asked=true"}, out, err), 0);
    // Once the start-up screen has faded: ready, then play and drift left.
    std::ofstream(dir / "input.txt") << "240 key A down\n";

    Options o;
    o.dataDir = (dir / "data").string();
    o.contentDir = DRIFTLINE_TEST_CONTENT_DIR;
    o.inputScript = (dir / "input.txt").string();
    o.screenshot = (dir / "shot.png").string();
    o.frames = 300;
    o.dt = 1.0f / 60.0f;
    o.dtGiven = true;
    o.width = 640;
    o.height = 360;
    dl::Log::SetEchoToStderr(false);
    EXPECT_EQ(RunGame(o), 0);
    dl::Log::SetEchoToStderr(true);
    if (!fs::exists(o.screenshot)) GTEST_SKIP() << "no window could be opened here";

    auto shot = dl::Texture::Load(o.screenshot);
    ASSERT_TRUE(shot);
    const int w = shot->Width(), h = shot->Height();
    ASSERT_GT(w, 0);
    int distinct = 0, red = 0;
    dl::Rgba32 first = shot->GetPixel(0, 0);
    // Every pixel: from the high chase view the car is only a few pixels wide.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            dl::Rgba32 p = shot->GetPixel(x, y);
            if (!(p == first)) ++distinct;
            const bool nearMiddle = std::abs(x - w / 2) < w / 10 && std::abs(y - h / 2) < h / 5;
            if (nearMiddle && p.r > 140 && p.g < 90 && p.b < 90) ++red;
        }
    EXPECT_GT(distinct, w * h / 4) << "the screenshot is not a blank frame";
    EXPECT_GT(red, 10) << "the red car is near the screen centre";
    fs::remove_all(dir);
}

TEST(WindowGame, ARunEndedByItsFrameCountSaysSo) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    dltest::TestFolder dir("dl_window");
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);  // a player's run keeps its settings
    Options o;
    o.dataDir = (dir / "data").string();
    o.contentDir = dltest::ContentDir();
    o.traceFile = (dir / "trace.jsonl").string();
    o.frames = 20;
    o.dt = 1.0f / 60.0f;
    o.dtGiven = true;
    o.width = 320;
    o.height = 180;
    dl::Log::SetEchoToStderr(false);
    EXPECT_EQ(RunGame(o), 0);
    dl::Log::SetEchoToStderr(true);
    std::ifstream in(o.traceFile);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    ASSERT_FALSE(last.empty());
    const nlohmann::json end = nlohmann::json::parse(last);
    EXPECT_EQ(end["event"], "end");
    EXPECT_EQ(end["reason"], "frames") << last;
}

TEST(WindowGame, TheWindowAndTheVolumesAreKeptBetweenRunsAndTheCommandLineHoldsForOneRun) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    dltest::TestFolder dir("dl_window");
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const fs::path settings = dir / "config" / "driftline" / "settings.json";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << R"({"windowWidth": 400, "windowHeight": 300, "masterVolume": 0.5, "vsync": false})";

    // Each run: the window size it opened with, read from its log line.
    auto run = [&](std::optional<int> width) {
        std::string opened;
        const int token = dl::Log::AddListener([&](std::string_view text, bool) {
            if (text.rfind("window: ", 0) == 0) opened = std::string(text.substr(8, text.find(' ', 8) - 8));
        });
        Options o;
        o.dataDir = (dir / "data").string();
        o.contentDir = dltest::ContentDir();
        o.frames = 10;
        o.width = width;
        dl::Log::SetEchoToStderr(false);
        EXPECT_EQ(RunGame(o), 0);
        dl::Log::SetEchoToStderr(true);
        dl::Log::RemoveListener(token);
        return opened;
    };
    const std::string first = run(std::nullopt);
    if (first.empty()) GTEST_SKIP() << "no window could be opened here";
    EXPECT_EQ(first, "400x300") << "the kept size";
    EXPECT_EQ(run(640), "640x300") << "the command line wins for its run";
    EXPECT_EQ(run(std::nullopt), "400x300") << "and is not kept";

    std::ifstream in(settings);
    const nlohmann::json kept = nlohmann::json::parse(in);
    EXPECT_EQ(kept["windowWidth"], 400);
    EXPECT_EQ(kept["windowHeight"], 300);
    EXPECT_EQ(kept["masterVolume"], 0.5);
    EXPECT_EQ(kept["vsync"], false);
    EXPECT_TRUE(kept["windowX"].is_number()) << "where the window was";

    // A place on a screen that is not there any more: the window opens where it can be seen.
    std::ofstream(settings) << R"({"windowWidth": 400, "windowHeight": 300, "windowX": 50000, "windowY": 50000})";
    EXPECT_EQ(run(std::nullopt), "400x300");
    std::ifstream again(settings);
    const nlohmann::json moved = nlohmann::json::parse(again);
    EXPECT_LT(moved["windowX"].get<int>(), 1280);
    EXPECT_LT(moved["windowY"].get<int>(), 720);
}
