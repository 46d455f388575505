// Level 1 as a new player first sees it, in a landscape 1280x720 and a portrait
// 540x960 window: the pictures are kept under the build's test-output folder to
// be looked at, and each must show the red car across the middle, two thirds of the
// way down (the road ahead above it), and the black-and-yellow stripes of what is
// deadly. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "game/save/SaveCommand.h"

namespace fs = std::filesystem;

TEST(LookScreenshot, LevelOneInALandscapeAndAPortraitWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    const fs::path kept = fs::path(DRIFTLINE_TEST_OUTPUT_DIR) / "look";
    fs::create_directories(kept);
    struct Shape {
        int w, h;
    } shapes[] = {{1280, 720}, {540, 960}};
    for (const Shape& s : shapes) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        SCOPED_TRACE(size);
        const fs::path dir = fs::temp_directory_path() / ("dl_look_" + std::to_string(::getpid()) + "_" + size);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ostringstream out, err;
        // A returning player: level 1 due, the data notice seen (it would cover the middle).
        ASSERT_EQ(RunSaveCommand({"save", "set", (dir / "data" / "data.dat").string(), "--int", "currentlevel=0",
                                  "--bool", "gdpr_asked=true"},
                                 out, err),
                  0);
        // Ready the car, start it, and let it drive on towards its first coins.
        std::ofstream(dir / "input.txt") << "90 key A down\n93 key A up\n105 key A down\n108 key A up\n";

        Options o;
        o.dataDir = (dir / "data").string();
        o.contentDir = DRIFTLINE_TEST_CONTENT_DIR;
        o.inputScript = (dir / "input.txt").string();
        o.screenshot = (kept / ("level1_" + size + ".png")).string();
        fs::remove(o.screenshot);
        o.frames = 150;
        o.dt = 1.0f / 60.0f;
        o.dtGiven = true;
        o.width = s.w;
        o.height = s.h;
        dl::Log::SetEchoToStderr(false);
        EXPECT_EQ(RunGame(o), 0);
        dl::Log::SetEchoToStderr(true);
        fs::remove_all(dir);
        if (!fs::exists(o.screenshot)) GTEST_SKIP() << "no window could be opened here";

        auto shot = dl::Texture::Load(o.screenshot);
        ASSERT_TRUE(shot);
        const int w = shot->Width(), h = shot->Height();
        ASSERT_EQ(w, s.w);
        ASSERT_EQ(h, s.h);
        int red = 0, stripes = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const dl::Rgba32 p = shot->GetPixel(x, y);
                // Row 0 is the bottom row: the car sits a third of the height up.
                const bool nearMiddle = std::abs(x - w / 2) < w / 10 && std::abs(y - h / 3) < h / 10;
                // The first car's pink: bluer than the hazards' red.
                if (nearMiddle && p.r > 120 && p.g < 70 && p.b >= 45 && p.b < 150) ++red;
                if (p.r > 170 && p.g > 120 && p.b < 60) ++stripes;  // the hazard yellow
            }
        EXPECT_GT(red, 20) << "the first car is low in the middle";
        EXPECT_GT(stripes, w * h / 500) << "the deadly fence and blocks show their stripes";
    }
}
