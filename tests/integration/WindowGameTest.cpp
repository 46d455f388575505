// The game in a real window (Xvfb or SDL's offscreen driver): a starter level
// rendered for a couple of seconds with the car drifting. The screenshot must
// show a scene, and the red car near the middle of it, where the chase camera
// keeps it. Skipped when no display can be opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "game/save/SaveCommand.h"

namespace fs = std::filesystem;

TEST(WindowGame, TheDriftingCarShowsNearTheMiddleOfTheScreenshot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const fs::path dir = fs::temp_directory_path() / ("dl_window_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ostringstream out, err;
    ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data" / "data.dat").string(), "--int", "currentlevel=0"}, out, err), 0);
    std::ofstream(dir / "input.txt") << "100 key A down\n";  // ready, then play and drift left

    Options o;
    o.dataDir = (dir / "data").string();
    o.contentDir = DRIFTLINE_TEST_CONTENT_DIR;
    o.inputScript = (dir / "input.txt").string();
    o.screenshot = (dir / "shot.png").string();
    o.frames = 160;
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
